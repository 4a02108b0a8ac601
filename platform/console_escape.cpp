#include "platform/console.h"

// The ESC rule over the keys each system's console_poll_keys delivers.

int console_escape_pressed() {
    unsigned char bytes[64];
    int pressed = 0;
    for (;;) {
        const int n = console_poll_keys(bytes, (int)sizeof(bytes));
        if (n <= 0) break;
        if (console_bytes_hold_escape(bytes, n)) pressed = 1;
    }
    return pressed;
}

int console_bytes_hold_escape(const unsigned char* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        if (bytes[i] != 0x1B) continue;
        if (i + 1 < count && (bytes[i + 1] == '[' || bytes[i + 1] == 'O')) {
            ++i;  // the start of a key's sequence, not the ESC key
            continue;
        }
        return 1;
    }
    return 0;
}
