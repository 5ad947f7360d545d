// write_settings_file <path>: writes the settings file "zeb.ini" exactly as the
// module creates it on its first start, from the module's own template.
#include <stdio.h>
#include <string.h>

#include "core/settings.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: write_settings_file <path of zeb.ini>\n");
    return 2;
  }
  FILE* out = fopen(argv[1], "wb");
  if (!out) {
    perror(argv[1]);
    return 1;
  }
  const size_t length = strlen(zeb::kSettingsTemplate);
  const bool written = fwrite(zeb::kSettingsTemplate, 1, length, out) == length;
  return fclose(out) == 0 && written ? 0 : 1;
}
