// The process-wide mutex of the entry frame. It starts from its static
// initial value, so nothing has to run before the first API call.
#include "dm_lock.h"

extern "C" {
pthread_mutex_t yarvodm_global_lock = PTHREAD_MUTEX_INITIALIZER;
}
