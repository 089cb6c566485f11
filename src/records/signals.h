// The program's signal handlers and the safe point where the game acts on
// what they noted. The handlers of interrupts and terminations only count
// or flag (or end the program at once when nothing is unsaved); the game
// rings, warns, ends or panic-saves at its next key read. A fault cannot
// wait: its handler saves as best it can and ends the program.
#pragma once

// Interrupt and quit to the interrupt handler; termination, broken pipe and
// hang-up to the crash handler as terminations; the fault signals to it as
// faults. Also hands the terminal layer the safe point and the tty port the
// loss of the terminal, which counts as a hang-up.
void install_signal_handlers();

void interrupt_signal_handler(int signal_number);
void crash_signal_handler(int signal_number);

// What the handlers noted, acted on in order: the bells, the warning, the
// end by interrupt, the panic save of a termination.
void act_on_pending_signals();
// A key was read: the interrupts counted so far are forgiven.
void forget_interrupts();
