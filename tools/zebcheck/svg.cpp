/*
 * Builds an SVG drawing as one string, from the back to the front: zone outlines, zone names, car
 * markers, the list at the side and the legend. Later elements cover earlier ones, so the order of
 * the blocks decides what stays visible. World positions pass through MapX and MapY, numbers
 * through Number, and names and report text through Escape, which keeps the document well-formed.
 * A car appears either as a marker or as a row of the list.
 */
#include "svg.h"

#include <stdio.h>

namespace zebcheck {

namespace {

// Pixels per world unit: 900 / 6000 = 0.15.
constexpr float kScale = kMapPixels / (2.0f * kWorldHalf);
constexpr float kListX = kMapPixels + 20.0f;
constexpr float kRowHeight = 16.0f;

const char* ColorOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::Loads: return "#1f9d3a";
    case Outcome::Warning: return "#e08a00";
    case Outcome::Disabled: return "#8a8a8a";
    case Outcome::Rejected: return "#d0261c";
  }
  // Reached only by a value outside the four enumerators; there is no default above, so a compiler
  // can warn when a new outcome lacks a case.
  return "#d0261c";
}

// The length of a valid UTF-8 sequence at text[i], or 0.
size_t Utf8Length(const std::string& text, size_t i) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
  // A sequence cut off by the end of the text counts as none, which also keeps the loop below
  // inside the string.
  if (length == 0 || i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// Text for the document: markup characters escaped, control characters
// blanked; file names and values from Windows are in its ANSI code page, so a
// byte that does not start valid UTF-8 is written as the Latin-1 character of
// that number (a browser refuses the whole map over one invalid byte).
std::string Escape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      size_t length = Utf8Length(text, i);
      // In Latin-1 text, 0xE9 followed by "." has no continuation byte, so the length is 0 and the
      // byte becomes "&#xE9;". In UTF-8 text, 0xC3 0xA9 has length 2 and is copied unchanged.
      if (length > 0) {
        out.append(text, i, length);
        // The loop's own ++i steps over the last byte of the sequence.
        i += length - 1;
      } else {
        char reference[16];
        snprintf(reference, sizeof reference, "&#x%X;", byte);
        out += reference;
      }
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters are not allowed in XML text; the line breaks of
        // a tooltip are kept.
        out += byte < 0x20 && c != '\t' && c != '\n' ? ' ' : c;
    }
  }
  return out;
}

// One decimal is a tenth of a pixel, about 0.7 world units at this scale, and keeps the document
// short.
std::string Number(float value) {
  char text[32];
  snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string Tooltip(const CarReport& report) {
  std::string text = report.file + " (" + OutcomeName(report.outcome) + ")";
  for (const std::string& line : report.lines) {
    // rfind with position 0 matches only at the start of the line, so CONFIG_ADDED lines are left
    // out of the tooltip while a line that merely mentions the words stays.
    if (line.rfind("[ZEB] CONFIG_ADDED ", 0) != 0) text += "\n" + line;
  }
  for (const std::string& line : report.extras) text += "\n" + line;
  return "<title>" + Escape(text) + "</title>";
}

}  // namespace

// World x 1500 gives (1500 + 3000) * 0.15 = 675. World y grows northwards but SVG y grows
// downwards, so MapY subtracts: y 1500 gives 225, in the upper half.
float MapX(float worldX) { return (worldX + kWorldHalf) * kScale; }
float MapY(float worldY) { return (kWorldHalf - worldY) * kScale; }

std::string BuildMapSvg(const std::vector<CarReport>& reports, const GameData& game) {
  // Points into reports, which stays unchanged while the document is built.
  std::vector<const CarReport*> listed;
  for (const CarReport& report : reports) {
    if (!report.placed || report.interior != 0) listed.push_back(&report);
  }
  const float listHeight = 60.0f + kRowHeight * static_cast<float>(listed.size());
  // The page grows only when the list is longer than the map: 52 rows need 892 pixels and leave it
  // at 900, 53 rows need 908.
  const float height = listHeight > kMapPixels ? listHeight : kMapPixels;
  const float width = kMapPixels + 380.0f;

  std::string svg;
  svg.reserve(4096 + reports.size() * 400);
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width) + "\" height=\"" + Number(height) +
         "\" viewBox=\"0 0 " + Number(width) + " " + Number(height) + "\" font-family=\"sans-serif\">\n";
  svg += "<rect x=\"0\" y=\"0\" width=\"" + Number(kMapPixels) + "\" height=\"" + Number(kMapPixels) +
         "\" fill=\"#eef3f7\" stroke=\"#555\"/>\n";
  svg += "<g id=\"zones\" fill=\"none\" stroke=\"#9fb3c4\" stroke-width=\"0.6\">\n";
  for (const Zone& zone : game.zones) {
    // A rect starts at its top left corner, which is minX and maxY because y is flipped; starting
    // from minY would make the height negative.
    const float x = MapX(zone.minX), y = MapY(zone.maxY);
    svg += "<rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(MapX(zone.maxX) - x) +
           "\" height=\"" + Number(MapY(zone.minY) - y) + "\"><title>" + Escape(zone.name) + "</title></rect>\n";
  }
  svg += "</g>\n<g id=\"zone-names\" fill=\"#6d8294\" font-size=\"7\" text-anchor=\"middle\">\n";
  for (const Zone& zone : game.zones) {
    svg += "<text x=\"" + Number(MapX((zone.minX + zone.maxX) / 2)) + "\" y=\"" +
           Number(MapY((zone.minY + zone.maxY) / 2)) + "\">" + Escape(zone.name) + "</text>\n";
  }
  svg += "</g>\n<g id=\"cars\">\n";
  for (const CarReport& report : reports) {
    // The exact opposite of the test that filled listed; change both together, or a car is drawn
    // twice or not at all. The polygon's tip is at (0,-7), north for heading 0; heading 90 becomes
    // rotate(-90), which moves the tip to (-7,0), west. The rotation stands after the translation
    // in the attribute so that the marker turns around its own centre.
    if (!report.placed || report.interior != 0) continue;
    // The game's heading turns counter-clockwise from north; on the map
    // (y down) that is a clockwise rotation by its negative.
    svg += "<g class=\"car " + std::string(OutcomeName(report.outcome)) + "\" transform=\"translate(" +
           Number(MapX(report.x)) + "," + Number(MapY(report.y)) + ") rotate(" + Number(-report.angle) + ")\">" +
           Tooltip(report) + "<polygon points=\"0,-7 4.5,5 0,2.5 -4.5,5\" fill=\"" + ColorOf(report.outcome) +
           "\" stroke=\"#222\" stroke-width=\"0.6\"/></g>\n";
  }
  svg += "</g>\n<g id=\"listed\" font-size=\"11\">\n";
  svg += "<text x=\"" + Number(kListX) + "\" y=\"20\" font-weight=\"bold\">Interiors and cars without a place</text>\n";
  // Baseline of the first row, below the heading at 20. With the 16 pixel step, the last row ends
  // 36 pixels above listHeight, so a change here must fit the 60 used there.
  float y = 40.0f;
  for (const CarReport* report : listed) {
    std::string where = report->placed ? "interior " + std::to_string(report->interior) : "no place";
    svg += "<g class=\"listed " + std::string(OutcomeName(report->outcome)) + "\">" + Tooltip(*report) +
           "<circle cx=\"" + Number(kListX + 5) + "\" cy=\"" + Number(y - 4) + "\" r=\"4\" fill=\"" +
           ColorOf(report->outcome) + "\"/><text x=\"" + Number(kListX + 14) + "\" y=\"" + Number(y) + "\">" +
           Escape(report->file + " - " + where) + "</text></g>\n";
    y += kRowHeight;
  }
  svg += "</g>\n<g id=\"legend\" font-size=\"11\">\n";
  const Outcome kOutcomes[] = {Outcome::Loads, Outcome::Warning, Outcome::Disabled, Outcome::Rejected};
  // The legend lies inside the map's bottom edge and comes last, so that zones and cars cannot
  // cover it. Its entries start at x 10, 90, 170 and 250.
  float legendX = 10.0f;
  for (Outcome outcome : kOutcomes) {
    svg += "<circle cx=\"" + Number(legendX + 5) + "\" cy=\"" + Number(kMapPixels - 14) + "\" r=\"4\" fill=\"" +
           ColorOf(outcome) + "\"/><text x=\"" + Number(legendX + 13) + "\" y=\"" + Number(kMapPixels - 10) +
           "\">" + OutcomeName(outcome) + "</text>\n";
    legendX += 80.0f;
  }
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace zebcheck
