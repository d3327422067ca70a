/*
 * Paints the dialog background with cairo in fixed 480 x 325 coordinates, which one scale at the
 * start fits to the window. The layers go from back to front: metal, streaks, rivets, heading,
 * recesses. Each covers what lies below it, so their order matters. The scale is undone at the end
 * by the matching restore.
 */
#include "tools/wizard/gtk/panel_picture.h"

#include <initializer_list>

namespace wizard {

namespace {

// The light seems to come from above left: a dark top and left edge with a bright bottom and right
// one makes the area look sunk in. Swapping the two colours would make it look raised.
void Recessed(cairo_t* cr, double x, double y, double w, double h) {
  cairo_set_source_rgb(cr, 0.18, 0.19, 0.21);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgb(cr, 0.10, 0.10, 0.12);  // shadowed top and left edges
  cairo_move_to(cr, x, y + h);
  cairo_line_to(cr, x, y);
  cairo_line_to(cr, x + w, y);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0.85, 0.86, 0.88);  // lit bottom and right edges
  cairo_move_to(cr, x + w, y);
  cairo_line_to(cr, x + w, y + h);
  cairo_line_to(cr, x, y + h);
  cairo_stroke(cr);
}

// The gradient's inner circle sits one unit up and left of the centre, which puts the highlight on
// the same lit side and makes the disc look domed.
void Rivet(cairo_t* cr, double x, double y) {
  cairo_pattern_t* p = cairo_pattern_create_radial(x - 1, y - 1, 0.5, x, y, 4);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.95, 0.95, 0.95);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.35, 0.36, 0.38);
  cairo_set_source(cr, p);
  cairo_arc(cr, x, y, 4, 0, 6.2832);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

}  // namespace

void DrawPanelPicture(cairo_t* cr, int width, int height, bool display8Bit) {
  cairo_save(cr);
  cairo_scale(cr, double(width) / kPanelWidth, double(height) / kPanelHeight);
  // Brushed metal: a vertical gradient with fine horizontal streaks.
  cairo_pattern_t* metal = cairo_pattern_create_linear(0, 0, 0, kPanelHeight);
  cairo_pattern_add_color_stop_rgb(metal, 0, 0.70, 0.72, 0.75);
  cairo_pattern_add_color_stop_rgb(metal, 0.5, 0.55, 0.57, 0.60);
  cairo_pattern_add_color_stop_rgb(metal, 1, 0.42, 0.44, 0.47);
  cairo_set_source(cr, metal);
  cairo_paint(cr);
  cairo_pattern_destroy(metal);
  if (!display8Bit) {
    cairo_set_line_width(cr, 1);
    for (int y = 1; y < kPanelHeight; y += 3) {
      // Varies the streaks in a fixed pattern, so each redraw looks the same. For y = 1, 37 % 11
      // is 4, shade is 0.04 and the opacity 0.04 + 0.012 = 0.052.
      const double shade = ((y * 37) % 11) / 100.0;
      cairo_set_source_rgba(cr, 1, 1, 1, 0.04 + shade * 0.3);
      // The half unit centres a line of width 1 on a pixel row at scale 1; on a whole number it
      // would blur over two rows.
      cairo_move_to(cr, 0, y + 0.5);
      cairo_line_to(cr, kPanelWidth, y + 0.5);
      cairo_stroke(cr);
    }
  }
  for (double x : {12.0, kPanelWidth - 12.0})
    for (double y : {12.0, kPanelHeight - 12.0}) Rivet(cr, x, y);

  // The heading.
  cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 22);
  const char* heading = "Choose a configuration";
  cairo_text_extents_t ext;
  cairo_text_extents(cr, heading, &ext);
  // The ink starts x_bearing to the right of the text origin, so that is taken off to centre the
  // visible letters.
  const double hx = (kPanelWidth - ext.width) / 2 - ext.x_bearing, hy = 58;
  cairo_set_source_rgb(cr, 0.15, 0.16, 0.18);
  // The dark copy goes first, 1.5 units down and right, so that the yellow text covers it and
  // leaves a shadow.
  cairo_move_to(cr, hx + 1.5, hy + 1.5);
  cairo_show_text(cr, heading);
  cairo_set_source_rgb(cr, 0.97, 0.86, 0.35);
  cairo_move_to(cr, hx, hy);
  cairo_show_text(cr, heading);

  // The slot behind the list (60, 63 units; 204 wide, one line high) and the button frames.
  Recessed(cr, 60 * kUnitX - 6, 63 * kUnitY - 6, 204 * kUnitX + 12, 14 * kUnitY + 12);
  // Each frame stands 5 pixels out from its button. The first starts at 19 * 1.5 - 5 = 23.5 and is
  // 51 * 1.5 + 10 = 86.5 wide.
  for (double x : {19.0, 96.0, 172.0, 248.0}) Recessed(cr, x * kUnitX - 5, 168 * kUnitY - 5, 51 * kUnitX + 10, 15 * kUnitY + 10);
  cairo_restore(cr);
}

}  // namespace wizard
