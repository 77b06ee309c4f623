#include "platform/input_wait.h"

#include "platform/video_backend.h"

bool input_wait() {
    video_backend* backend = current_video_backend();
    if (backend == nullptr) return false;
    backend->wait();
    return true;
}
