// Handlers of Part 1.2 (RAW export and import); their owner replaces these stubs.
#include "ui/form1.h"

namespace vellumor {

void Form1::XTIMAGE_Click() {}   // Extract Image Data, RawExport: Part 1.2
void Form1::IMIMAGE_Click() {}   // Import Image Data, shows Frame2: Part 1.2
void Form1::Command1_Click() {}  // "Continue", RawImport: Part 1.2

}  // namespace vellumor
