// The texture editor's commands.
#include "ui/form1.h"

namespace vellumor {

void Form1::ED_TEXTURE_Click() {}  // Edit Textures: the editor is not built yet

}  // namespace vellumor
