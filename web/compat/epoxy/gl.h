// The browser's GL is WebGL 2, which is OpenGL ES 3.0: its functions are
// linked directly, so the loader's header becomes the ES 3.0 header and the
// loader's two queries answer for that context.
#pragma once

#include <GLES3/gl3.h>

inline int epoxy_gl_version() {
    return 30;
}
inline bool epoxy_is_desktop_gl() {
    return false;
}
