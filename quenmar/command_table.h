// The program's command table: the five menus of the menu bar and the nine
// icons of the icon column, each entry naming the command it runs.  The main
// loop (quenmar/shell.h) hands them to pulldown and to the icon hit test.
#pragma once

#include "ui/icon.h"
#include "ui/item.h"

constexpr int menu_count = 5;
constexpr int icon_count = 9;
// The five menus File, Type, Category, Run, Modify.
extern const item_list menu_bar[menu_count];
// The items of the Type, Category and Modify menus, which the "Flange Type",
// "Flange Category" and "Modify what?" lists share.
extern const item type_items[3];
extern const item category_items[3];
extern const item modify_items[6];
// The nine icons of the icon column, top to bottom.
extern icon icon_bar[icon_count];
