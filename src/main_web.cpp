#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include <iconv.h>

#include "game/WebApp.h"

// The page's script has loaded the wasm; the game runs on the page's main loop from here.
int main() {
    veltis::runWebApp();
    return 0;
}

// What the browser build leaves out of its libraries, every byte of it downloaded on each
// first visit.

// SDL_mixer converts MP3 tags through SDL_iconv, which calls the C library's iconv: that one
// brings about 140 KB of legacy code-page tables. The game reads no tags and converts no text
// (its own text is UTF-8 throughout), so every conversion is refused here and the library's
// iconv stays out of the link; SDL_iconv_string then answers no text.
extern "C" iconv_t iconv_open(const char*, const char*) {
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
}

extern "C" std::size_t iconv(iconv_t, char**, std::size_t*, char**, std::size_t*) {
    errno = EBADF;
    return static_cast<std::size_t>(-1);
}

extern "C" int iconv_close(iconv_t) {
    return 0;
}

// FreeType's own start-up registers every font format it was built with (Type 1, CID, PFR,
// Type 42, Windows FNT, PCF, BDF, SVG and SDF rendering). The game's fonts are TrueType and
// CFF OpenType (assets/fonts/fonts.json): SDL_ttf's FreeType gets the drivers, hinters and
// renderers those take, in FreeType's own order, and the others stay out of the link.
extern "C" {
extern const FT_Module_Class autofit_module_class;
extern const FT_Module_Class tt_driver_class;
extern const FT_Module_Class cff_driver_class;
extern const FT_Module_Class psaux_module_class;
extern const FT_Module_Class psnames_module_class;
extern const FT_Module_Class pshinter_module_class;
extern const FT_Module_Class sfnt_module_class;
extern const FT_Module_Class ft_smooth_renderer_class;
extern const FT_Module_Class ft_raster1_renderer_class;
}

namespace {

void* ftAlloc(FT_Memory, long size) {
    return std::malloc(static_cast<std::size_t>(size));
}

void ftFree(FT_Memory, void* block) {
    std::free(block);
}

void* ftRealloc(FT_Memory, long, long size, void* block) {
    return std::realloc(block, static_cast<std::size_t>(size));
}

// The same callbacks serve every library.
FT_MemoryRec_ memoryRec{nullptr, ftAlloc, ftFree, ftRealloc};

}  // namespace

extern "C" FT_Error FT_Init_FreeType(FT_Library* library) {
    if (const FT_Error error = FT_New_Library(&memoryRec, library)) {
        return error;
    }
    for (const FT_Module_Class* module :
         {&autofit_module_class, &tt_driver_class, &cff_driver_class, &psaux_module_class,
          &psnames_module_class, &pshinter_module_class, &sfnt_module_class, &ft_smooth_renderer_class,
          &ft_raster1_renderer_class}) {
        FT_Add_Module(*library, module);
    }
    return FT_Err_Ok;
}

extern "C" FT_Error FT_Done_FreeType(FT_Library library) {
    return library == nullptr ? FT_Err_Invalid_Library_Handle : FT_Done_Library(library);
}
