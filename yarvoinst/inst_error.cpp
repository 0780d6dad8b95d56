// The installer error stack: the numbers of the failures of the last
// installer call, exported for drivers and applications that inspect it.
#include "dm_inst.h"

extern "C" {
int ierror[YARVO_INST_MAX_ERRORS];
char *errormsg[YARVO_INST_MAX_ERRORS];
short numerrors = -1;
}

extern "C" void inst_error_reset(void) { numerrors = -1; }

extern "C" void inst_error_set(int number)
{
  numerrors = 0;
  ierror[0] = number;
  errormsg[0] = nullptr;
}

extern "C" void inst_error_push(int number)
{
  if (numerrors >= YARVO_INST_MAX_ERRORS - 1) return;  // full: dropped
  ++numerrors;
  ierror[numerrors] = number;
  errormsg[numerrors] = nullptr;
}
