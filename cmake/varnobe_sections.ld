/* Added to the linker's own script for varnobe.exe (INSERT keeps the rest of it). The unwind tables of the
   C++ and GCC libraries are left out: the runtime is built without exceptions, nothing registers the tables
   with an unwinder (the program has its own entry point), and Windows never reads them.
   .unpack holds the start-up code that unpacks the packed program (startup/packed_image.h) and everything
   it uses. The statements of this script take their input sections before the default script's, so these
   objects' code and constants land here and not in .text. */
SECTIONS
{
  /DISCARD/ : { *(.eh_frame*) }
}
INSERT BEFORE .text;
SECTIONS
{
  .unpack BLOCK(__section_alignment__) :
  {
    *image_unpack_win.cpp.obj(.text .text$* .rdata .rdata$*)
    *libvarnobe_runtime.a:packed_image.cpp.obj(.text .text$* .rdata .rdata$*)
    *libvarnobe_runtime.a:lzma_decode.cpp.obj(.text .text$* .rdata .rdata$*)
    *libvarnobe_runtime.a:checksum32.cpp.obj(.text .text$* .rdata .rdata$*)
    *libvarnobe_runtime.a:corrupt_installer_text.cpp.obj(.text .text$* .rdata .rdata$*)
  }
}
INSERT AFTER .text;
