// Handlers of Part 3.4 (texture editor); their owner replaces this stub.
#include "ui/form1.h"

namespace vellumor {

void Form1::ED_TEXTURE_Click() {}  // Edit Textures: Part 3.4

}  // namespace vellumor
