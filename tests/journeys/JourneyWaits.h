// How long the journey waits for a condition before it fails. A busy machine runs the program slower: the
// variable VELMORA_JOURNEY_WAIT_SCALE (a factor from 1 to 100, 1 when unset) stretches every time-out of the
// harness, so that a slow step still passes and a program that hangs is still reported as hanging.
#pragma once

// Ms stretched by the factor; a factor that is no number in its range ends the program with a message.
int ScaledWaitMs(int Ms);
