#include "app/preview.h"

#include "analysis/flange_design.h"
#include "app/desktop.h"
#include "ui/events.h"
#include "ui/window.h"

char preview_mark = mark_blank;
window* preview_window = nullptr;

void close_preview() {
    if (preview_window == nullptr) return;
    close_window(preview_window, 1);
    mouse_hide();
    draw_work_area();
    mouse_show();
    preview_mark = mark_blank;
    preview_window = nullptr;
}

void refresh_preview() {}
