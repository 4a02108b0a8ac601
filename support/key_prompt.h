// The closing " Press any key": shown only where a key can come from and
// where the user sees it, never a wait that nobody can see.
#pragma once

enum KeyPromptPlan {
    KEY_PROMPT_NO_WAIT = 0,    // no prompt and no wait
    KEY_PROMPT_ON_STDOUT = 1,  // prompt with the rest of the output, then wait
    KEY_PROMPT_ON_STDERR = 2,  // output goes elsewhere: prompt on the terminal, then wait
};

// Standard input not a terminal: no key can come, so neither prompt nor
// wait. Otherwise the prompt goes to standard output when that is a terminal,
// else to standard error when that is one (`Prog | tail -3` shows the prompt
// on the terminal, not in the pipe); when neither is, nobody would see the
// prompt and the program does not wait.
KeyPromptPlan key_prompt_plan(int stdin_terminal, int stdout_terminal, int stderr_terminal);

// Prints `prompt` (for example " Press any key\n") as the plan for this
// process's streams says and waits for one key, or returns at once. A job
// in the background of its terminal can take no key: no prompt, no wait.
void prompt_and_wait_key(const char* prompt);
