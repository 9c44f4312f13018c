/* Added to the linker's own script for varnobe.exe (INSERT keeps the rest of it). The unwind tables of the
   C++ and GCC libraries are left out: the runtime is built without exceptions, nothing registers the tables
   with an unwinder (the program has its own entry point), and Windows never reads them. */
SECTIONS
{
  /DISCARD/ : { *(.eh_frame*) }
}
INSERT BEFORE .text;
