/* A library that reaches the installer's user/system file selector the way
 * a driver written in C does: as a plain extern variable, bound from the
 * program that carries the manager when the library is loaded. */
extern unsigned short wSystemDSN;

unsigned short *selector_address(void) { return &wSystemDSN; }
unsigned short selector_read(void) { return wSystemDSN; }
void selector_write(unsigned short value) { wSystemDSN = value; }
