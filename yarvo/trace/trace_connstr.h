// Connect strings and fetched data in the trace: the password masker, the
// connect-string printers, the completion mode and the value of a buffer by C type.
#pragma once

#include <sqltypes.h>

extern "C" {
// Replaces, in place, every password value of a terminated connect string by
// one '*' per byte, reading the string the way the connect-string parser
// does and also the way a driver may (a braced value with "}}" inside, a
// quoted value). Returns 0.
int _trace_connstr_hidepwd(char* text);
// A connect string argument, its text (when shown) from a masked copy; the
// length place, when given, holds what the call wrote and never reaches past
// the buffer's length.
void _trace_connstr(const SQLCHAR* text, SQLLEN length, const SQLSMALLINT* length_place, int show);
void _trace_connstr_w(const SQLWCHAR* text, SQLLEN length, const SQLSMALLINT* length_place, int show);
void _trace_drvcn_completion(SQLUSMALLINT mode);
// A value buffer read by its C type; the text types show no more than the
// buffer length, and the indicator's value when that is smaller.
void _trace_data(SQLSMALLINT c_type, const void* data, SQLLEN buffer_length, const SQLLEN* indicator, int show);
}
