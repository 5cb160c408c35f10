// Puts several screenshots side by side in one picture, each at half size
// with its label in a corner: the endings' contact sheets in docs/endings.
//   ph_contact_sheet OUT.png COLUMNS LABEL IN.png [LABEL IN.png ...]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_easy_font.h>
#include <stb_image_write.h>

namespace {

// Pixels lie row by row from the top, three bytes each with no padding. The right and bottom edges
// given to fill are exclusive, and rectangles are clipped to the picture, so a label may run over
// the sheet's border.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  void fill(int x0, int y0, int x1, int y1, unsigned char r, unsigned char g, unsigned char b) {
    for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) {
        // In a picture 100 wide, pixel (2, 1) starts at byte (1 * 100 + 2) * 3 = 306.
        unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        p[0] = r;
        p[1] = g;
        p[2] = b;
      }
  }
};

// The label in white on a dark band, letters `scale` times their drawn size.
void label(Picture& sheet, int x, int y, const std::string& text, int scale) {
  // The font writes four 16-byte vertices per quad and several quads per letter; the extra 1000
  // bytes keep the buffer non-empty for an empty label.
  std::vector<char> quads(text.size() * 1000 + 1000);
  int n = stb_easy_font_print(0, 0, const_cast<char*>(text.c_str()), nullptr, quads.data(),
                              static_cast<int>(quads.size()));
  int w = stb_easy_font_width(const_cast<char*>(text.c_str()));
  sheet.fill(x, y, x + (w + 10) * scale, y + 14 * scale, 20, 20, 28);
  // Must match the vertex layout stb_easy_font writes, since the buffer is read through it.
  struct Vertex {
    float x, y, z;
    unsigned char color[4];
  };
  const auto* v = reinterpret_cast<const Vertex*>(quads.data());
  for (int q = 0; q < n; ++q) {
    // Corners 0 and 2 are opposite ones, enough to describe the upright rectangle. The 3 added
    // below insets the text from the band's edge.
    const Vertex* c = v + q * 4;
    int x0 = static_cast<int>(c[0].x), y0 = static_cast<int>(c[0].y);
    int x1 = static_cast<int>(c[2].x), y1 = static_cast<int>(c[2].y);
    sheet.fill(x + (3 + x0) * scale, y + (3 + y0) * scale, x + (3 + x1) * scale,
               y + (3 + y1) * scale, 255, 255, 255);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The program name, OUT and COLUMNS take three places and the rest must be pairs: argc 7 means
  // two pictures.
  if (argc < 5 || (argc - 3) % 2 != 0) {
    std::fprintf(stderr, "usage: %s OUT.png COLUMNS LABEL IN.png [LABEL IN.png ...]\n", argv[0]);
    return 2;
  }
  // atoi gives 0 for text that is no number; at least one column keeps the divisions below valid.
  int columns = std::max(1, std::atoi(argv[2]));
  int count = (argc - 3) / 2;
  // Rounds up, so five pictures in two columns need (5 + 1) / 2 = 3 rows.
  int rows = (count + columns - 1) / columns;
  Picture sheet;
  int cell_w = 0, cell_h = 0;
  for (int i = 0; i < count; ++i) {
    const char* file = argv[4 + 2 * i];
    int w = 0, h = 0, channels = 0;
    // The final 3 asks for RGB whatever the file holds, which the byte offsets below rely on.
    unsigned char* data = stbi_load(file, &w, &h, &channels, 3);
    if (!data) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0], file);
      return 1;
    }
    // The first picture fixes the cell size for the whole sheet. Later ones are not fitted to it:
    // a larger one is cropped at the right and bottom, a smaller one leaves black.
    if (sheet.rgb.empty()) {
      cell_w = w / 2;
      cell_h = h / 2;
      sheet.width = cell_w * columns;
      sheet.height = cell_h * rows;
      sheet.rgb.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 3, 0);
    }
    // Each cell is the picture at half size, four pixels averaged into one.
    int ox = (i % columns) * cell_w, oy = (i / columns) * cell_h;
    for (int y = 0; y < cell_h && 2 * y + 1 < h; ++y)
      for (int x = 0; x < cell_w && 2 * x + 1 < w; ++x)
        for (int k = 0; k < 3; ++k) {
          auto at = [&](int xx, int yy) {
            return static_cast<int>(data[(static_cast<std::size_t>(yy) * w + xx) * 3 + k]);
          };
          int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) +
                    at(2 * x + 1, 2 * y + 1);
          sheet.rgb[(static_cast<std::size_t>(oy + y) * sheet.width + ox + x) * 3 + k] =
              static_cast<unsigned char>(sum / 4);
        }
    stbi_image_free(data);
    // Drawn after the pixels of its cell, which would otherwise cover it.
    label(sheet, ox + 8, oy + 8, argv[3 + 2 * i], 2);
  }
  // A thin dark line between the cells.
  for (int c = 1; c < columns; ++c)
    sheet.fill(c * cell_w - 1, 0, c * cell_w + 1, sheet.height, 0, 0, 0);
  // Each line takes one pixel from both neighbours: with cell_h 360, the first covers rows 359 and
  // 360.
  for (int r = 1; r < rows; ++r)
    sheet.fill(0, r * cell_h - 1, sheet.width, r * cell_h + 1, 0, 0, 0);
  if (!stbi_write_png(argv[1], sheet.width, sheet.height, 3, sheet.rgb.data(), sheet.width * 3)) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
