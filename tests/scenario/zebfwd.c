/* zebfwd.dll: a loaded module whose exports forward to itself in chains
   (zebfwd.def), for the binding suite. */
int Target(void) { return 42; }
int LongName(void) { return 127; }
