/* Linked into a C floor to give Hamlib's debug calls the module's treatment:
 * the dynamic linker binds Hamlib's own calls to these definitions, which
 * print what the debug level asks for and keep no log of recent lines. */
#include <hamlib/rig.h>
#include <stdarg.h>
#include <stdio.h>

/* rig.h makes rig_debug a macro for C callers. */
#undef rig_debug

void add2debugmsgsave(const char *text) { (void)text; }

void rig_debug(enum rig_debug_level_e level, const char *format, ...) {
  if (!rig_need_debug(level)) return;
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
}
