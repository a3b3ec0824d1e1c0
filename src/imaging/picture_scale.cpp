// SPDX-License-Identifier: MIT
// Scale it to fit: an area filter over the source rows, with the colour key kept.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/rounding.h"
#include "imaging/texture_image.h"

namespace vellumor {

namespace {

// What a texel gets as transparent: alpha below 128, as texelsOf reads it, or the magenta itself.
bool isKey(std::uint32_t pixel) {
    return (pixel < 0x80000000u) | ((pixel & 0xffffffu) == 0xff00ffu);
}

// The source pixels one target pixel covers along one axis, with how much of each: pixel `i` of
// `source` spans [i * target, (i + 1) * target) and pixel `t` of `target` spans
// [t * source, (t + 1) * source) on a common scale, so every overlap is a whole number and a
// target pixel's overlaps add up to `source`.
struct Span {
    int first = 0;
    int count = 0;
    std::size_t weights = 0;  // index of the first one in Spans::weight
};
struct Spans {
    std::vector<Span> spans;
    std::vector<std::uint32_t> weight;

    Spans(int source, int target) : spans(std::size_t(target)) {
        weight.reserve(std::size_t(source) + std::size_t(target));
        for (int t = 0; t < target; ++t) {
            const std::int64_t begin = std::int64_t(t) * source, end = begin + source;
            Span& span = spans[std::size_t(t)];
            span.first = int(begin / target);
            span.weights = weight.size();
            for (int i = span.first; std::int64_t(i) * target < end; ++i) {
                const std::int64_t from = std::max<std::int64_t>(begin, std::int64_t(i) * target);
                const std::int64_t to = std::min<std::int64_t>(end, std::int64_t(i + 1) * target);
                weight.push_back(std::uint32_t(to - from));
                ++span.count;
            }
        }
    }
};

struct Sum {
    std::uint64_t r = 0, g = 0, b = 0, seen = 0;  // colour totals, and the weight of colour

    void add(std::uint32_t pixel, std::uint64_t weight) {
        if (isKey(pixel)) return;
        r += weight * (pixel >> 16 & 0xff);
        g += weight * (pixel >> 8 & 0xff);
        b += weight * (pixel & 0xff);
        seen += weight;
    }
};

// The totals under each target pixel of one source row. Every pixel between a span's first and
// last lies wholly inside it, with the weight `full`: those are summed plainly, without a branch,
// and weighted once, which is most of the work when a large image shrinks.
void sumRow(const std::uint32_t* pixels, const Spans& across, std::uint32_t full, Sum* out) {
    for (const Span& span : across.spans) {
        const std::uint32_t* p = pixels + span.first;
        const std::uint32_t* weight = across.weight.data() + span.weights;
        Sum sum;
        sum.add(p[0], weight[0]);
        if (span.count > 1) {
            std::uint32_t r = 0, g = 0, b = 0, seen = 0;
            for (int i = 1; i < span.count - 1; ++i) {
                const std::uint32_t q = p[i];
                const std::uint32_t keep = 0u - std::uint32_t(!isKey(q));
                r += (q >> 16 & 0xff) & keep;
                g += (q >> 8 & 0xff) & keep;
                b += q & 0xff & keep;
                seen += keep & 1;
            }
            sum.r += std::uint64_t(r) * full;
            sum.g += std::uint64_t(g) * full;
            sum.b += std::uint64_t(b) * full;
            sum.seen += std::uint64_t(seen) * full;
            sum.add(p[span.count - 1], weight[span.count - 1]);
        }
        *out++ = sum;
    }
}

}  // namespace

// Only the colours are averaged, each by the area it covers: a texel beside the key keeps its own
// colour instead of turning pink, and a texel goes transparent only where the key covers more than
// half of it, so an edge moves by at most half a texel. Whole-number upscales (32 to 64) copy
// each pixel instead of blurring it into the next, and shrinking averages every pixel the texel
// covers. Each source row is read once, and nothing the size of the source is made: no
// premultiplied copy, no intermediate picture.
std::vector<RgbTriple> scaledTexels(const PictureRows& picture, int width, int height) {
    const Spans across(picture.width, width), down(picture.height, height);
    const std::size_t columns = std::size_t(width);
    std::vector<Sum> row(columns), texels(columns);
    std::vector<RgbTriple> out;
    out.reserve(std::size_t(width) * std::size_t(height));
    const std::uint64_t whole = std::uint64_t(picture.width) * std::uint64_t(picture.height);
    if (whole == 0) return out = std::vector<RgbTriple>(out.capacity(), kTransparent);
    int rowRead = -1;  // the source row `row` holds
    for (int y = 0; y < height; ++y) {
        std::fill(texels.begin(), texels.end(), Sum{});
        const Span& rows = down.spans[std::size_t(y)];
        for (int k = 0; k < rows.count; ++k) {
            const int sourceRow = rows.first + k;
            if (sourceRow != rowRead) {  // a row that two texel rows share is read once
                sumRow(picture.row(sourceRow), across, std::uint32_t(width), row.data());
                rowRead = sourceRow;
            }
            const std::uint64_t w = down.weight[rows.weights + std::size_t(k)];
            for (int x = 0; x < width; ++x) {
                Sum& t = texels[std::size_t(x)];
                const Sum& s = row[std::size_t(x)];
                t.r += w * s.r;
                t.g += w * s.g;
                t.b += w * s.b;
                t.seen += w * s.seen;
            }
        }
        for (const Sum& t : texels) {
            if (2 * t.seen < whole) {
                out.push_back(kTransparent);
                continue;
            }
            const auto mean = [&](std::uint64_t total) {
                return std::uint8_t(divideRoundHalfEven(std::int64_t(total), std::int64_t(t.seen)));
            };
            out.push_back({mean(t.r), mean(t.g), mean(t.b)});
        }
    }
    return out;
}

}  // namespace vellumor
