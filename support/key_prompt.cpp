/*
 * Keeps the decision, a pure function of three terminal flags, apart from the function that
 * gathers those flags, prints and waits.
 */
#include "support/key_prompt.h"

#include <stdio.h>

#include "platform/console.h"

KeyPromptPlan key_prompt_plan(int stdin_terminal, int stdout_terminal, int stderr_terminal) {
    if (!stdin_terminal) return KEY_PROMPT_NO_WAIT;
    if (stdout_terminal) return KEY_PROMPT_ON_STDOUT;
    if (stderr_terminal) return KEY_PROMPT_ON_STDERR;
    return KEY_PROMPT_NO_WAIT;
}

void prompt_and_wait_key(const char* prompt) {
    // A background job's key wait returns at once: its terminal counts as none.
    const int key_can_come = console_stdin_is_terminal() && console_in_foreground();
    const KeyPromptPlan plan =
        key_prompt_plan(key_can_come, console_stdout_is_terminal(), console_stderr_is_terminal());
    // Flushed before the early return too, so earlier output is out whether or not a wait follows,
    // and precedes a prompt on stderr.
    fflush(stdout);
    if (plan == KEY_PROMPT_NO_WAIT) return;
    fputs(prompt, plan == KEY_PROMPT_ON_STDOUT ? stdout : stderr);
    console_wait_key();
}
