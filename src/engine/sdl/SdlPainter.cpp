#include "engine/sdl/SdlPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sdl/SdlPng.h"
#include "engine/sdl/SdlRaster.h"

namespace veltis::engine::sdl {

namespace {

// Text and scaled picture images neither drawn nor shown for this many paints are dropped.
constexpr std::uint64_t kKeepPaints = 90;
// Pictures of at least this many bytes are not kept once no command shows them.
constexpr std::size_t kLargeBytes = 1 << 20;

Uint8 channel(double v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

SDL_Color toSdl(Color c, double alpha) {
    return SDL_Color{channel(c.r), channel(c.g), channel(c.b), channel(alpha)};
}

// The square root of the area factor: a stretch by 2 across and 8 down gives 4. Rotation and
// mirroring leave it unchanged, so text size and line width do not depend on them.
double scaleOf(const Affine& t) {
    return std::sqrt(std::abs(t.a * t.d - t.b * t.c));
}

SDL_Rect rectAround(const std::array<Point, 4>& p) {
    Bounds b;
    for (const Point& q : p) {
        b.include(q);
    }
    // Rounds outwards so that partly covered pixels are included: a span from 10.2 to 20.1 becomes
    // 10 to 21.
    const int x0 = static_cast<int>(std::floor(b.xMin)), y0 = static_cast<int>(std::floor(b.yMin));
    const int x1 = static_cast<int>(std::ceil(b.xMax)), y1 = static_cast<int>(std::ceil(b.yMax));
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Changes position and size into two corners, the second exclusive: x 10 with width 30 gives 10
// and 40.
PixelBox boxOf(const SDL_Rect& r) {
    return PixelBox{r.x, r.y, r.x + r.w, r.y + r.h};
}

// The window rectangle of the box when the transform leaves it upright; quarter turns and
// mirrors still give a rectangle for plain fills.
std::optional<SDL_Rect> uprightRect(const Affine& t, const Bounds& box, bool isTextured) {
    // A texture also needs positive scales, because a plain blit cannot mirror it; a plain colour
    // looks the same either way.
    const bool straight =
        std::abs(t.b) < 1e-9 && std::abs(t.c) < 1e-9 && (!isTextured || (t.a > 0 && t.d > 0));
    const bool turned = !isTextured && std::abs(t.a) < 1e-9 && std::abs(t.d) < 1e-9;
    if (!straight && !turned) {
        return std::nullopt;
    }
    const Point p0 = t.apply({box.xMin, box.yMin}), p1 = t.apply({box.xMax, box.yMax});
    // The edges are rounded, not the size, so boxes that share an edge still meet: 0 to 10.5 and
    // 10.5 to 20 become 0 to 11 and 11 to 20. The min and max put mirrored corners back in order.
    const int x0 = static_cast<int>(std::lround(std::min(p0.x, p1.x)));
    const int y0 = static_cast<int>(std::lround(std::min(p0.y, p1.y)));
    const int x1 = static_cast<int>(std::lround(std::max(p0.x, p1.x)));
    const int y1 = static_cast<int>(std::lround(std::max(p0.y, p1.y)));
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

long areaOf(const SDL_Rect& r) {
    return static_cast<long>(r.w) * r.h;
}

// Adds a changed box to the few kept apart: one that touches a kept box joins it, and past
// some dozens the two whose union wastes the least area become one (a lit board's gems stay
// apart).
void addDamage(std::vector<SDL_Rect>& damage, SDL_Rect r) {
    constexpr std::size_t kMaxBoxes = 64;
    for (bool isMerged = true; isMerged;) {
        isMerged = false;
        for (auto it = damage.begin(); it != damage.end(); ++it) {
            const SDL_Rect grown{it->x - 1, it->y - 1, it->w + 2, it->h + 2};
            if (SDL_HasIntersection(&grown, &r)) {
                SDL_UnionRect(&*it, &r, &r);
                damage.erase(it);
                isMerged = true;
                break;
            }
        }
    }
    damage.push_back(r);
    if (damage.size() > kMaxBoxes) {
        std::size_t a = 0, b = 1;
        long best = -1;
        for (std::size_t i = 0; i < damage.size(); ++i) {
            for (std::size_t j = i + 1; j < damage.size(); ++j) {
                SDL_Rect both{};
                SDL_UnionRect(&damage[i], &damage[j], &both);
                const long waste = areaOf(both) - areaOf(damage[i]) - areaOf(damage[j]);
                if (best < 0 || waste < best) {
                    best = waste;
                    a = i;
                    b = j;
                }
            }
        }
        SDL_Rect both{};
        SDL_UnionRect(&damage[a], &damage[b], &both);
        damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(b));
        damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(a));
        // The union may now touch others: add it again.
        addDamage(damage, both);
    }
}

bool isClip(const DrawCommand& c) {
    return c.kind == DrawKind::ClipPush || c.kind == DrawKind::ClipPop;
}

bool overlaps(const SDL_Rect& a, const SDL_Rect& b) {
    return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w &&
           a.y < b.y + b.h && b.y < a.y + a.h;
}

bool operator==(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Two commands that differ only in colours or opacity which come out as the same bytes put
// the same pixels: a slow fade moves by less than a step of 255 in some frames.
bool drawsTheSame(const DrawCommand& a, const DrawCommand& b) {
    return a.kind == b.kind && a.transform == b.transform && a.box == b.box &&
           a.strokeWidth == b.strokeWidth && toSdl(a.fill, a.alpha) == toSdl(b.fill, b.alpha) &&
           toSdl(a.stroke, a.alpha) == toSdl(b.stroke, b.alpha) && a.path == b.path && a.text == b.text &&
           a.font == b.font && a.fontSize == b.fontSize && a.wrapWidth == b.wrapWidth && a.align == b.align &&
           a.points == b.points;
}

// The commands of two lists that differ, as indices into each list, when the lists
// differ in length: equal commands are matched in order, and after a mismatch the nearest
// pair of equal commands (within a window) is where they agree again. Pixels outside every
// unmatched command's box come from the same commands in the same order, so they are
// unchanged. Empty when no match is found near enough: paint it all.
struct Unmatched {
    std::vector<std::size_t> before, now;
};
std::optional<Unmatched> unmatchedCommands(const std::vector<DrawCommand>& before,
                                           const std::vector<DrawCommand>& now) {
    constexpr std::size_t kWindow = 96;
    // Past this many comparisons a full paint is the cheaper way.
    std::size_t budget = 40000;
    Unmatched out;
    std::size_t i = 0, j = 0;
    while (i < before.size() && j < now.size()) {
        if (before[i] == now[j]) {
            ++i;
            ++j;
            continue;
        }
        bool isFound = false;
        for (std::size_t d = 1; d <= 2 * kWindow && !isFound; ++d) {
            if (budget < d + 1) {
                return std::nullopt;
            }
            budget -= d + 1;
            for (std::size_t di = 0; di <= d; ++di) {
                const std::size_t dj = d - di;
                if (i + di < before.size() && j + dj < now.size() && before[i + di] == now[j + dj]) {
                    for (std::size_t k = 0; k < di; ++k) {
                        out.before.push_back(i + k);
                    }
                    for (std::size_t k = 0; k < dj; ++k) {
                        out.now.push_back(j + k);
                    }
                    i += di;
                    j += dj;
                    isFound = true;
                    break;
                }
            }
        }
        if (!isFound) {
            // When the search reached both ends, nothing after here matches: all of it is new.
            if (before.size() - i + now.size() - j > 2 * kWindow) {
                return std::nullopt;
            }
            break;
        }
    }
    for (; i < before.size(); ++i) {
        out.before.push_back(i);
    }
    for (; j < now.size(); ++j) {
        out.now.push_back(j);
    }
    // A clip that comes or goes changes what the commands after it may cover.
    for (const std::size_t k : out.before) {
        if (isClip(before[k])) {
            return std::nullopt;
        }
    }
    for (const std::size_t k : out.now) {
        if (isClip(now[k])) {
            return std::nullopt;
        }
    }
    return out;
}

// A picture or text block: its pixels (ARGB8888) and, made when first needed, its texture.
struct Bitmap {
    SDL_Surface* surface = nullptr;
    SDL_Texture* texture = nullptr;
    // The value of paints when the bitmap was last used. It matters for texts and scaled copies;
    // entries in pictures do not expire.
    std::uint64_t lastPaint = 0;

    // There is no destructor, and copying a Bitmap copies the bare pointers, so the cache entry
    // alone may release them. Clearing the pointers makes a second call harmless.
    void release() {
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
        if (surface != nullptr) {
            SDL_FreeSurface(surface);
        }
        texture = nullptr;
        surface = nullptr;
    }
};

}  // namespace

struct Painter::Impl {
    SDL_Renderer* renderer;
    const Fonts& fonts;
    LogSink log;
    std::map<std::string, Bitmap> pictures;  // no surface: the file did not load
    // Pictures scaled once to the pixel size they are drawn at, so that drawing them is a
    // plain blit rather than a stretch every frame.
    std::map<std::string, Bitmap> scaled;
    std::map<std::string, Bitmap> texts;
    std::vector<PixelBox> repainted;
    // The last entry is the clip in force, already cut to those below it. It must not be empty
    // when fillRect or blit runs in direct mode, as both read the last entry.
    std::vector<SDL_Rect> clips;
    std::uint64_t paints = 0;
    // The software renderer's surface, written directly for upright fills and blits.
    PixelTarget direct;
    // Set by useTarget for the current target; chooses between memory writes and renderer calls.
    bool isDirect = false;
    bool hasQueued = false;  // renderer commands not yet flushed to the surface
    // What the last paint into a target left there, for painting only what changed.
    DrawList painted;
    // One rectangle per command of painted, at the same index.
    std::vector<SDL_Rect> paintedRects;
    SDL_Surface* paintedTarget = nullptr;
    int paintedWidth = 0, paintedHeight = 0;
    Letterbox paintedBox;
    ContentSize paintedContent;
    bool hasPainted = false;

    Impl(SDL_Renderer* r, const Fonts& f, LogSink l) : renderer(r), fonts(f), log(std::move(l)) {}

    ~Impl() {
        for (auto* cache : {&pictures, &scaled, &texts}) {
            for (auto& [key, bitmap] : *cache) {
                bitmap.release();
            }
        }
    }

    // Has to run before anything is drawn to a target, since the pixel pointer and size are taken
    // from the surface anew each time. A null target, one that needs locking, or one in another
    // pixel format goes through the renderer.
    void useTarget(SDL_Surface* target) {
        isDirect = target != nullptr && !SDL_MUSTLOCK(target) && target->format->BytesPerPixel == 4 &&
                   (target->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                    target->format->format == SDL_PIXELFORMAT_RGB888);
        if (isDirect) {
            // The pitch is in bytes and is divided by 4 to count whole pixels.
            direct = PixelTarget{static_cast<std::uint32_t*>(target->pixels), target->pitch / 4, target->w,
                                 target->h};
        }
    }

    // Direct writes go after whatever the renderer still holds.
    void flushQueued() {
        if (hasQueued) {
            SDL_RenderFlush(renderer);
            hasQueued = false;
        }
    }

    // Returns null when there is no surface or the texture could not be made; callers then draw
    // nothing, and a later call tries again. Direct blits do not need a texture at all.
    SDL_Texture* textureOf(Bitmap& bitmap) {
        if (bitmap.texture == nullptr && bitmap.surface != nullptr) {
            bitmap.texture = SDL_CreateTextureFromSurface(renderer, bitmap.surface);
            if (bitmap.texture != nullptr) {
                SDL_SetTextureBlendMode(bitmap.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(bitmap.texture, SDL_ScaleModeLinear);
            }
        }
        return bitmap.texture;
    }

    void setClip(const SDL_Rect& r) { SDL_RenderSetClipRect(renderer, &r); }

    // Any quad, through SDL_RenderGeometry: the local box under the transform, the texture
    // (or none) coloured by tint.
    void geometry(const Affine& t, const Bounds& box, SDL_Color tint, SDL_Texture* texture) {
        // Here the tint travels in the vertex colours, so the modulation that blit may have left
        // on the same texture is set back to neutral.
        if (texture != nullptr) {
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
        }
        // The corners run round the box in the same order as the texture coordinates below;
        // changing one order alone would twist the picture.
        const std::array<Point, 4> corners{t.apply({box.xMin, box.yMin}), t.apply({box.xMax, box.yMin}),
                                           t.apply({box.xMax, box.yMax}), t.apply({box.xMin, box.yMax})};
        const std::array<SDL_FPoint, 4> uv{SDL_FPoint{0, 0}, SDL_FPoint{1, 0}, SDL_FPoint{1, 1},
                                           SDL_FPoint{0, 1}};
        std::array<SDL_Vertex, 4> v{};
        for (std::size_t i = 0; i < 4; ++i) {
            v[i].position = SDL_FPoint{static_cast<float>(corners[i].x), static_cast<float>(corners[i].y)};
            v[i].color = tint;
            v[i].tex_coord = uv[i];
        }
        // Two triangles, 0-1-2 and 0-2-3, that share the diagonal from corner 0 to corner 2.
        static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer, texture, v.data(), 4, kIndices, 6);
        hasQueued = true;
    }

    void fillRect(const SDL_Rect& r, SDL_Color colour) {
        if (isDirect) {
            flushQueued();
            // The renderer's clip does not apply to memory written directly, so the clip is handed
            // over explicitly.
            fillBox(direct, boxOf(r), boxOf(clips.back()), colour.r, colour.g, colour.b, colour.a);
            return;
        }
        SDL_SetRenderDrawBlendMode(renderer, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
        SDL_RenderFillRect(renderer, &r);
        hasQueued = true;
    }

    void fill(const Affine& t, const Bounds& box, SDL_Color colour) {
        // An empty box is dropped here, as is one without a positive width and height.
        if (box.isEmpty || box.width() <= 0 || box.height() <= 0) {
            return;
        }
        // Upright boxes take fillRect, which can write directly; the rest have to go through the
        // renderer as two triangles.
        if (const auto r = uprightRect(t, box, false)) {
            fillRect(*r, colour);
            return;
        }
        geometry(t, box, colour, nullptr);
    }

    // The bitmap at its own size with its top-left corner at (x, y).
    void blit(Bitmap& bitmap, int x, int y, SDL_Color tint) {
        // The bitmap must have a surface, which callers check first. No scaling happens on either
        // route, so the picture has to arrive at its final size.
        if (isDirect) {
            flushQueued();
            const SDL_Surface* s = bitmap.surface;
            blendPicture(direct,
                         PixelSource{static_cast<const std::uint32_t*>(s->pixels), s->pitch / 4, s->w, s->h},
                         x, y, boxOf(clips.back()), tint.r, tint.g, tint.b, tint.a);
            return;
        }
        if (SDL_Texture* texture = textureOf(bitmap)) {
            SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
            SDL_SetTextureAlphaMod(texture, tint.a);
            const SDL_Rect dst{x, y, bitmap.surface->w, bitmap.surface->h};
            SDL_RenderCopy(renderer, texture, nullptr, &dst);
            hasQueued = true;
        }
    }

    // A band of the given pixel width from a to b (window pixels).
    void segment(Point a, Point b, double widthPx, SDL_Color color) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len = std::hypot(dx, dy);
        // A segment without length has no direction, and dividing by its length would give NaN.
        if (len <= 0) {
            return;
        }
        // The offset is at right angles to the segment and half the width long: from (0, 0) to
        // (10, 0) at width 4 it is (0, 2), so the band runs from y -2 to 2.
        const double nx = -dy / len * widthPx / 2, ny = dx / len * widthPx / 2;
        const std::array<Point, 4> p{Point{a.x + nx, a.y + ny}, Point{b.x + nx, b.y + ny},
                                     Point{b.x - nx, b.y - ny}, Point{a.x - nx, a.y - ny}};
        // Level and plumb bands are plain rectangles, so they can use the direct fill; rectAround
        // widens them to whole pixels.
        if (std::abs(dx) < 1e-9 || std::abs(dy) < 1e-9) {
            fillRect(rectAround(p), color);
            return;
        }
        std::array<SDL_Vertex, 4> v{};
        for (std::size_t i = 0; i < 4; ++i) {
            v[i].position = SDL_FPoint{static_cast<float>(p[i].x), static_cast<float>(p[i].y)};
            v[i].color = color;
        }
        static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer, nullptr, v.data(), 4, kIndices, 6);
        hasQueued = true;
    }

    Bitmap& picture(const std::string& path) {
        if (const auto it = pictures.find(path); it != pictures.end()) {
            it->second.lastPaint = paints;
            return it->second;
        }
        Bitmap p;
        p.lastPaint = paints;
        std::string why = "no file";
        if (!path.empty()) {
            p.surface = loadPng(path, &why);
        }
        if (p.surface == nullptr) {
            log("picture " + (path.empty() ? std::string("(no file)") : path) + " did not load: " + why);
        }
        return pictures[path] = p;
    }

    static std::string scaledKey(const std::string& path, int w, int h) {
        return path + '\x1f' + std::to_string(w) + 'x' + std::to_string(h);
    }

    // A copy already made at this size, if any: then the picture itself is not needed.
    Bitmap* readyScaled(const std::string& path, int w, int h) {
        if (scaled.empty()) {
            return nullptr;
        }
        const auto it = scaled.find(scaledKey(path, w, h));
        if (it == scaled.end()) {
            return nullptr;
        }
        it->second.lastPaint = paints;
        return &it->second;
    }

    Bitmap& scaledPicture(const std::string& path, Bitmap& p, int w, int h) {
        if (p.surface->w == w && p.surface->h == h) {
            return p;
        }
        const std::string key = scaledKey(path, w, h);
        if (auto it = scaled.find(key); it != scaled.end()) {
            it->second.lastPaint = paints;
            return it->second;
        }
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (s == nullptr) {
            return p;
        }
        if (SDL_SoftStretchLinear(p.surface, nullptr, s, nullptr) != 0) {
            SDL_FreeSurface(s);
            return p;
        }
        Bitmap& made = scaled[key] = Bitmap{s, nullptr, paints};
        // A large picture (a full-screen one) is rarely shown at two sizes: keep only the copy,
        // and read the file again should another size be asked for.
        constexpr int kLargePixels = 512 * 512;
        if (p.surface->w * p.surface->h >= kLargePixels && p.texture == nullptr) {
            p.release();
            pictures.erase(path);
        }
        return made;
    }

    static std::string textKey(const DrawCommand& c, int px, int wrapPx) {
        std::string key = c.text;
        key += '\x1f' + c.font + '\x1f' + std::to_string(px) + '\x1f' + std::to_string(wrapPx) + '\x1f' +
               std::to_string(static_cast<int>(c.align));
        return key;
    }
    static int textPixels(double units, double scale) {
        return units > 0 ? static_cast<int>(std::lround(units * scale)) : 0;
    }

    Bitmap* text(const DrawCommand& c, double scale) {
        const int px = textPixels(c.fontSize, scale);
        const int wrapPx = textPixels(c.wrapWidth, scale);
        if (px <= 0 || c.text.empty()) {
            return nullptr;
        }
        const std::string key = textKey(c, px, wrapPx);
        if (auto it = texts.find(key); it != texts.end()) {
            it->second.lastPaint = paints;
            return &it->second;
        }
        TTF_Font* font = fonts.font(c.font, px);
        if (font == nullptr) {
            return nullptr;
        }
        const TextLayout l = fonts.layout(font, c.text, wrapPx);
        if (l.width <= 0 || l.height <= 0) {
            return nullptr;
        }
        SDL_Surface* block =
            SDL_CreateRGBSurfaceWithFormat(0, l.width, l.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (block == nullptr) {
            return nullptr;
        }
        SDL_FillRect(block, nullptr, 0);
        int y = 0;
        for (const auto& line : l.lines) {
            if (!line.empty()) {
                if (SDL_Surface* s =
                        TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255})) {
                    int x = 0;
                    if (c.align == TextAlign::Center) {
                        x = (l.width - s->w) / 2;
                    } else if (c.align == TextAlign::Right) {
                        x = l.width - s->w;
                    }
                    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
                    SDL_Rect dst{x, y, s->w, s->h};
                    SDL_BlitSurface(s, nullptr, block, &dst);
                    SDL_FreeSurface(s);
                }
            }
            y += l.lineSkip;
        }
        return &(texts[key] = Bitmap{block, nullptr, paints});
    }

    void draw(const DrawCommand& c, const Affine& window) {
        const Affine t = window * c.transform;
        switch (c.kind) {
            case DrawKind::Rect: {
                fill(t, c.box, toSdl(c.fill, c.alpha));
                if (c.strokeWidth > 0 && !c.box.isEmpty) {
                    // Centred on the edge, as the outline of a shape.
                    const double h = c.strokeWidth / 2;
                    const Bounds& b = c.box;
                    const SDL_Color s = toSdl(c.stroke, c.alpha);
                    fill(t, Bounds{b.xMin - h, b.yMin - h, b.xMax + h, b.yMin + h, false}, s);
                    fill(t, Bounds{b.xMin - h, b.yMax - h, b.xMax + h, b.yMax + h, false}, s);
                    fill(t, Bounds{b.xMin - h, b.yMin + h, b.xMin + h, b.yMax - h, false}, s);
                    fill(t, Bounds{b.xMax - h, b.yMin + h, b.xMax + h, b.yMax - h, false}, s);
                }
                break;
            }
            case DrawKind::Image: {
                if (c.box.isEmpty) {
                    break;
                }
                const auto r = uprightRect(t, c.box, true);
                if (r && (r->w <= 0 || r->h <= 0)) {
                    break;
                }
                if (Bitmap* ready = r ? readyScaled(c.path, r->w, r->h) : nullptr) {
                    blit(*ready, r->x, r->y, toSdl(c.fill, c.alpha));
                    break;
                }
                Bitmap& p = picture(c.path);
                if (p.surface == nullptr) {
                    break;
                }
                if (r) {
                    blit(scaledPicture(c.path, p, r->w, r->h), r->x, r->y, toSdl(c.fill, c.alpha));
                } else if (SDL_Texture* texture = textureOf(p)) {
                    geometry(t, c.box, toSdl(c.fill, c.alpha), texture);
                }
                break;
            }
            case DrawKind::Text: {
                Bitmap* block = text(c, scaleOf(t));
                if (block == nullptr || c.box.isEmpty) {
                    break;
                }
                if (const auto r = uprightRect(t, c.box, true)) {
                    // Pixel for pixel, placed in the box by the alignment.
                    const int w = block->surface->w, h = block->surface->h;
                    int x = r->x + (r->w - w) / 2;
                    if (c.align == TextAlign::Left) {
                        x = r->x;
                    } else if (c.align == TextAlign::Right) {
                        x = r->x + r->w - w;
                    }
                    blit(*block, x, r->y + (r->h - h) / 2, toSdl(c.fill, c.alpha));
                } else if (SDL_Texture* texture = textureOf(*block)) {
                    geometry(t, c.box, toSdl(c.fill, c.alpha), texture);
                }
                break;
            }
            case DrawKind::Line: {
                if (c.strokeWidth <= 0) {
                    break;
                }
                const double width = std::max(1.0, c.strokeWidth * scaleOf(t));
                const SDL_Color color = toSdl(c.stroke, c.alpha);
                for (std::size_t i = 1; i < c.points.size(); ++i) {
                    segment(t.apply(c.points[i - 1]), t.apply(c.points[i]), width, color);
                }
                break;
            }
            case DrawKind::ClipPush: {
                const Bounds& b = c.box;
                const SDL_Rect around = rectAround({t.apply({b.xMin, b.yMin}), t.apply({b.xMax, b.yMin}),
                                                    t.apply({b.xMax, b.yMax}), t.apply({b.xMin, b.yMax})});
                SDL_Rect inside{};
                if (!SDL_IntersectRect(&around, &clips.back(), &inside)) {
                    inside = SDL_Rect{0, 0, 0, 0};
                }
                clips.push_back(inside);
                setClip(inside);
                break;
            }
            case DrawKind::ClipPop:
                if (clips.size() > 1) {
                    clips.pop_back();
                }
                setClip(clips.back());
                break;
        }
    }

    // Where a command puts pixels, in window pixels, with a pixel to spare for rounding.
    SDL_Rect drawnRect(const DrawCommand& c, const Affine& window) {
        const Affine t = window * c.transform;
        // The margin is added before the transform, so it grows with the scale like the stroke it
        // stands for.
        const auto around = [&](const Bounds& b, double margin) {
            if (b.isEmpty) {
                return SDL_Rect{0, 0, 0, 0};
            }
            SDL_Rect r = rectAround(
                {t.apply({b.xMin - margin, b.yMin - margin}), t.apply({b.xMax + margin, b.yMin - margin}),
                 t.apply({b.xMax + margin, b.yMax + margin}), t.apply({b.xMin - margin, b.yMax + margin})});
            return SDL_Rect{r.x - 1, r.y - 1, r.w + 2, r.h + 2};
        };
        switch (c.kind) {
            case DrawKind::Rect:
                // Half of the stroke lies outside the box: a stroke of 4 needs a margin of 2.
                return around(c.box, std::max(0.0, c.strokeWidth / 2));
            case DrawKind::Line: {
                // The width of a line is known in window pixels, with its minimum of one, so its
                // margin is added after the transform.
                SDL_Rect r = around(c.box, 0);
                const int pad = static_cast<int>(std::ceil(std::max(1.0, c.strokeWidth * scaleOf(t)) / 2));
                return SDL_Rect{r.x - pad, r.y - pad, r.w + 2 * pad, r.h + 2 * pad};
            }
            case DrawKind::Text: {
                // The text's own pixels, which may overflow a box measured by other metrics.
                Bitmap* block = text(c, scaleOf(t));
                SDL_Rect r = around(c.box, 0);
                if (block != nullptr && uprightRect(t, c.box, true)) {
                    const int w = block->surface->w, h = block->surface->h;
                    // The block centred in the box, with two pixels to spare for rounding. For a
                    // block of 60 in a rectangle from 0 to 100 this is 18 to 82; the union stays 0
                    // to 100, and the widening below makes it -60 to 160.
                    const SDL_Rect own{r.x + (r.w - w) / 2 - 2, r.y + (r.h - h) / 2 - 2, w + 4, h + 4};
                    SDL_Rect both{};
                    SDL_UnionRect(&r, &own, &both);
                    // Left and right alignment shift the block within the box.
                    return SDL_Rect{both.x - w, both.y, both.w + 2 * w, both.h};
                }
                return r;
            }
            case DrawKind::Image:
            case DrawKind::ClipPush:
                return around(c.box, 0);
            // A pop puts down no pixels. The entry is still needed to keep the rectangles in step
            // with the commands.
            case DrawKind::ClipPop:
                break;
        }
        return SDL_Rect{0, 0, 0, 0};
    }

    SDL_Rect contentRect(ContentSize content, const Letterbox& box) const {
        const Point p0 = box.contentToWindow({0, 0});
        const Point p1 = box.contentToWindow({double(content.width), double(content.height)});
        // Both corners are rounded and the size taken between them, so the bars that paint draws
        // fit the area without gaps.
        const int x0 = static_cast<int>(std::lround(p0.x)), y0 = static_cast<int>(std::lround(p0.y));
        return SDL_Rect{x0, y0, static_cast<int>(std::lround(p1.x)) - x0,
                        static_cast<int>(std::lround(p1.y)) - y0};
    }

    // With within, drawn only there; rects (where each command draws) skips what lies elsewhere.
    void drawAll(const DrawList& list, ContentSize content, const Letterbox& box,
                 std::optional<SDL_Rect> within = std::nullopt,
                 const std::vector<SDL_Rect>* rects = nullptr) {
        const Affine window{box.scale, 0, 0, box.scale, box.offsetX, box.offsetY};
        SDL_Rect area = contentRect(content, box);
        if (within) {
            SDL_Rect inside{};
            area = SDL_IntersectRect(&area, &*within, &inside) ? inside : SDL_Rect{0, 0, 0, 0};
        }
        clips.assign(1, area);
        setClip(area);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        for (std::size_t i = 0; i < list.commands.size(); ++i) {
            const DrawCommand& c = list.commands[i];
            if (rects != nullptr && !isClip(c) && !overlaps((*rects)[i], area)) {
                continue;
            }
            draw(c, window);
        }
        SDL_RenderSetClipRect(renderer, nullptr);
    }

    // What the list shows counts as drawn, also where no part of it was redrawn.
    void keepShown(const DrawList& list, const Affine& window) {
        const auto keep = [&](std::map<std::string, Bitmap>& cache, const std::string& key) {
            if (const auto it = cache.find(key); it != cache.end()) {
                it->second.lastPaint = paints;
            }
        };
        for (const DrawCommand& c : list.commands) {
            const Affine t = window * c.transform;
            if (c.kind == DrawKind::Text && !c.text.empty()) {
                const double scale = scaleOf(t);
                keep(texts, textKey(c, textPixels(c.fontSize, scale), textPixels(c.wrapWidth, scale)));
            } else if (c.kind == DrawKind::Image && !c.box.isEmpty) {
                // As drawing does: the picture itself only while no copy at its size is ready.
                const auto r = uprightRect(t, c.box, true);
                const auto it = r ? scaled.find(scaledKey(c.path, r->w, r->h)) : scaled.end();
                if (it != scaled.end()) {
                    it->second.lastPaint = paints;
                } else {
                    keep(pictures, c.path);
                }
            }
        }
    }

    void forgetOldBitmaps(const DrawList& list, const Affine& window) {
        const auto isOld = [&](const auto& entry) { return paints - entry.second.lastPaint > kKeepPaints; };
        const bool isAnyOld = std::any_of(texts.begin(), texts.end(), isOld) ||
                              std::any_of(scaled.begin(), scaled.end(), isOld) ||
                              std::any_of(pictures.begin(), pictures.end(), isOld);
        if (isAnyOld) {
            keepShown(list, window);
        }
        // Pictures too: one no object has shown for a while is read again if it comes back.
        for (auto* cache : {&texts, &scaled, &pictures}) {
            for (auto it = cache->begin(); it != cache->end();) {
                if (paints - it->second.lastPaint > kKeepPaints) {
                    it->second.release();
                    it = cache->erase(it);
                } else {
                    ++it;
                }
            }
        }
        // A large picture (a launch picture, a backdrop) goes as soon as nothing shows it.
        const auto isShown = [&](std::string_view path) {
            return std::any_of(list.commands.begin(), list.commands.end(), [&](const DrawCommand& c) {
                return c.kind == DrawKind::Image && c.path == path;
            });
        };
        for (auto* cache : {&scaled, &pictures}) {
            for (auto it = cache->begin(); it != cache->end();) {
                const SDL_Surface* s = it->second.surface;
                const bool isLarge = s != nullptr && static_cast<std::size_t>(s->pitch) * s->h >= kLargeBytes;
                if (isLarge && it->second.lastPaint != paints &&
                    !isShown(std::string_view(it->first).substr(0, it->first.find('\x1f')))) {
                    it->second.release();
                    it = cache->erase(it);
                } else {
                    ++it;
                }
            }
        }
    }
};

Painter::Painter(SDL_Renderer* renderer, const Fonts& fonts, LogSink log)
    : impl_(std::make_unique<Impl>(renderer, fonts, std::move(log))) {}

Painter::~Painter() = default;

PixelBox Painter::paint(const DrawList& list, ContentSize content, const Letterbox& box, SDL_Surface* target,
                        bool isFull) {
    Impl& m = *impl_;
    ++m.paints;
    m.useTarget(target);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m.renderer, &w, &h);
    const Affine window{box.scale, 0, 0, box.scale, box.offsetX, box.offsetY};
    const bool isIncremental = !isFull && m.isDirect && m.hasPainted && m.paintedTarget == target &&
                               m.paintedWidth == w && m.paintedHeight == h &&
                               m.paintedBox.scale == box.scale && m.paintedBox.offsetX == box.offsetX &&
                               m.paintedBox.offsetY == box.offsetY && m.paintedContent == content &&
                               m.painted.background == list.background;
    std::vector<SDL_Rect> rects;
    rects.reserve(list.commands.size());
    // A command equal to the one in its place last time, under the same clips, draws where it
    // did: most of a frame's commands.
    bool isSamePlace = isIncremental;
    // What a clip cuts away is no change: a tile sliding out of a clipped board damages only
    // the board.
    std::vector<SDL_Rect> clipped;
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        const DrawCommand& c = list.commands[i];
        isSamePlace =
            isSamePlace && i < m.painted.commands.size() && (!isClip(c) || c == m.painted.commands[i]);
        if (isSamePlace && c == m.painted.commands[i]) {
            const SDL_Rect r = m.paintedRects[i];
            if (c.kind == DrawKind::ClipPush) {
                clipped.push_back(r);
            } else if (c.kind == DrawKind::ClipPop && !clipped.empty()) {
                clipped.pop_back();
            }
            rects.push_back(r);
            continue;
        }
        SDL_Rect r = m.drawnRect(c, window);
        if (c.kind == DrawKind::ClipPop) {
            if (!clipped.empty()) {
                clipped.pop_back();
            }
        } else if (!clipped.empty()) {
            SDL_Rect inside{};
            r = SDL_IntersectRect(&r, &clipped.back(), &inside) ? inside : SDL_Rect{0, 0, 0, 0};
        }
        if (c.kind == DrawKind::ClipPush) {
            clipped.push_back(r);
        }
        rects.push_back(r);
    }
    const SDL_Rect area = m.contentRect(content, box);
    std::vector<SDL_Rect> damage;
    bool isPossible = isIncremental;
    const auto damageBoth = [&](const SDL_Rect& before, const SDL_Rect& now) {
        for (const SDL_Rect& r : {before, now}) {
            if (r.w > 0 && r.h > 0) {
                addDamage(damage, r);
            }
        }
    };
    // Commands in the same places first (things that moved or changed colour).
    bool isAligned = isIncremental && m.painted.commands.size() == list.commands.size();
    for (std::size_t i = 0; i < list.commands.size() && isAligned; ++i) {
        const DrawCommand& now = list.commands[i];
        const DrawCommand& before = m.painted.commands[i];
        if (now == before) {
            continue;
        }
        isAligned = now.kind == before.kind && !isClip(now);
        if (isAligned && drawsTheSame(now, before)) {
            continue;
        }
        damageBoth(m.paintedRects[i], rects[i]);
    }
    if (isIncremental && !isAligned) {
        // Objects shown or hidden: what the others drew stays.
        damage.clear();
        const auto unmatched = unmatchedCommands(m.painted.commands, list.commands);
        isPossible = unmatched.has_value();
        if (unmatched) {
            for (const std::size_t k : unmatched->before) {
                damageBoth(m.paintedRects[k], SDL_Rect{0, 0, 0, 0});
            }
            for (const std::size_t k : unmatched->now) {
                damageBoth(SDL_Rect{0, 0, 0, 0}, rects[k]);
            }
        }
    }
    m.painted = list;
    m.paintedRects = std::move(rects);
    m.paintedTarget = target;
    m.paintedWidth = w;
    m.paintedHeight = h;
    m.paintedBox = box;
    m.paintedContent = content;
    m.hasPainted = true;

    PixelBox out{0, 0, w, h};
    m.repainted.clear();
    if (isPossible) {
        std::optional<SDL_Rect> around;
        for (const SDL_Rect& part : damage) {
            SDL_Rect inside{};
            if (!SDL_IntersectRect(&part, &area, &inside)) {
                continue;
            }
            m.clips.assign(1, inside);
            m.fillRect(inside, toSdl(list.background, 1));
            m.drawAll(list, content, box, inside, &m.paintedRects);
            m.repainted.push_back(boxOf(inside));
            SDL_Rect both = inside;
            if (around) {
                SDL_UnionRect(&*around, &inside, &both);
            }
            around = both;
        }
        m.forgetOldBitmaps(list, window);
        return around ? boxOf(*around) : PixelBox{};
    }
    const SDL_Rect whole{0, 0, w, h};
    m.clips.assign(1, whole);
    SDL_RenderSetClipRect(m.renderer, nullptr);
    // The bars around the content area take the screen's background, so the letterbox reads as
    // more of the same screen; the window is filled at once.
    m.fillRect(whole, toSdl(list.background, 1));
    m.drawAll(list, content, box);
    m.forgetOldBitmaps(list, window);
    m.repainted.assign(1, out);
    return out;
}

const std::vector<PixelBox>& Painter::repainted() const {
    return impl_->repainted;
}

// Draws on top without clearing and without recording anything as painted. A later partial paint
// does not know of these pixels and replaces them only within its own damage; a full paint
// replaces them all.
void Painter::paintOver(const DrawList& list, ContentSize content, const Letterbox& box,
                        SDL_Surface* target) {
    impl_->useTarget(target);
    impl_->drawAll(list, content, box);
}

void Painter::finish() {
    // Direct writes are in the surface already, but turned shapes may still wait in the renderer's
    // queue.
    impl_->flushQueued();
}

std::size_t Painter::cachedTextCount() const {
    return impl_->texts.size();
}

std::size_t Painter::cachedPictureCount() const {
    return impl_->pictures.size() + impl_->scaled.size();
}

}  // namespace veltis::engine::sdl
