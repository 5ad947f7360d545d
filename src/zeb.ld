/* Linker script of zeb.asi. Unlike the toolchain's default it has no .idata
   section (whose terminator alone would make an import directory), no
   constructor lists, no TLS and no unwind tables: the module has no runtime
   to run any of them. */
OUTPUT_FORMAT(pei-i386)
SECTIONS
{
  . = SIZEOF_HEADERS;
  . = ALIGN(__section_alignment__);
  .text __image_base__ + (__section_alignment__ < 0x1000 ? . : __section_alignment__) :
  {
    *(.text)
    *(SORT(.text$*))
    *(.text.*)
  }
  .data BLOCK(__section_alignment__) :
  {
    *(.data)
    *(.data2)
    *(SORT(.data$*))
  }
  .rdata BLOCK(__section_alignment__) :
  {
    *(.rdata)
    *(SORT(.rdata$*))
  }
  .bss BLOCK(__section_alignment__) :
  {
    *(.bss)
    *(COMMON)
  }
  .edata BLOCK(__section_alignment__) :
  {
    *(.edata)
  }
  .reloc BLOCK(__section_alignment__) :
  {
    *(.reloc)
  }
  /* Anything here would need a runtime the module does not have: a global
     constructor or destructor, a CRT callback or thread-local data. */
  .needs_runtime :
  {
    *(.ctors*) *(.dtors*) *(.CRT*) *(.tls*)
  }
  /DISCARD/ :
  {
    *(.idata*)
    *(.eh_frame*) *(.pdata*) *(.gcc_except_table)
    *(.debug*) *(.zdebug*) *(.drectve) *(.note*) *(.comment) *(.gnu.lto_*)
    *(.rdata$zzz)
  }
}
ASSERT(SIZEOF(.needs_runtime) == 0, "zeb.asi cannot run constructors, destructors or TLS callbacks")
