// Handlers of Part 2.2 (texture-map image); their owner replaces these stubs.
#include "ui/form1.h"

namespace vellumor {

void Form1::LDWAD_Click() {}      // Load Wad File: Part 2.2
void Form1::VWbitmap_Click() {}   // View Bitmap: Part 2.2
void Form1::SVBITMAP_Click() {}   // Save As Bitmap: Part 2.2
void Form1::LDBITMAP_Click() {}   // Load Bitmap: Part 2.2
void Form1::VScroll1_Change() {}  // map view follows the scroll bar: Part 2.2
void Form1::VScroll1_Scroll() {}  // map view follows the dragged thumb: Part 2.2

}  // namespace vellumor
