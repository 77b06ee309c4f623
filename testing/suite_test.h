// TEST_F for a suite called after a module whose own name the module takes
// for a type, a function or a member (struct window, choice_list(), the
// kettro runner): the fixture class keeps a name of its own, so the tests'
// bodies still mean the module's window or choice_list, and the suite is
// still called after its file.
#pragma once

#include <gtest/gtest.h>

#define SUITE_TEST_F(suite, fixture, test_name) \
    GTEST_TEST_(suite, test_name, fixture, ::testing::internal::GetTypeId<fixture>())
