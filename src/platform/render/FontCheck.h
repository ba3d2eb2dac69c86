#pragma once
// The rasterizer trusts every offset and count in a font file; a damaged file makes it read
// and write past its buffers. This looks at everything it will read for a range of characters
// before it sees the file: the table directory, the tables it uses, the character map's lookups,
// every glyph's outline (and a compound glyph's parts) and the metrics.

#include <cstddef>
#include <string>

namespace render {

// "" when a TrueType font in `data` can be drawn safely for the code points first .. first +
// count - 1 (and the missing-glyph glyph), else what is wrong, e.g. "the glyf table passes the
// end of the file", "glyph 36's outline passes the end of its data".
std::string check_font(const unsigned char* data, std::size_t size, unsigned first, unsigned count);

}  // namespace render
