// OpenGL ES 3.0 / WebGL2: the one GL header of the engine (Emscripten maps it onto WebGL2).
#pragma once

#include <GLES3/gl3.h>
