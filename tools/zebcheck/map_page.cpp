#include "map_page.h"

#include <stdio.h>

#include <algorithm>
#include <map>
#include <set>

namespace zebcheck {

namespace {

constexpr float kScale = kMapPixels / (2.0f * kWorldHalf);
// The game's three city zones (their text keys in data\info.zon).
const char* const kCityKeys[] = {"LA", "SF", "VE"};
// A zone of at least this area (square game units) is a county or a region
// around districts, named a size larger than they are.
constexpr float kRegionArea = 1.0e6f;
// Screen sizes of the names, in pixels.
constexpr int kCityFont = 26, kRegionFont = 15, kDistrictFont = 11;

const char* ColorOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::Loads: return "#1f9d3a";
    case Outcome::Warning: return "#e08a00";
    case Outcome::Disabled: return "#8a8a8a";
    case Outcome::Rejected: return "#d0261c";
  }
  return "#d0261c";
}

// The length of a valid UTF-8 sequence at text[i], or 0.
size_t Utf8Length(const std::string& text, size_t i) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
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
      if (length > 0) {
        out.append(text, i, length);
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

std::string Number(float value) {
  char text[32];
  snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// A car's file, outcome, the notes and the module's lines, escaped.
std::string TooltipText(const CarReport& report) {
  std::string text = report.file + " (" + OutcomeName(report.outcome) + ")";
  for (const CarReport::Note& note : report.notes) text += "\n" + note.text;
  for (const std::string& line : report.lines) {
    if (line.rfind("[ZEB] CONFIG_ADDED ", 0) != 0) text += "\n" + line;
  }
  for (const std::string& line : report.extras) text += "\n" + line;
  return Escape(text);
}
std::string Tooltip(const CarReport& report) { return "<title>" + TooltipText(report) + "</title>"; }

struct Label {
  std::string text;
  float left, top, right, bottom;  // map coordinates of the place it names
  int size;     // pixels on the screen
  int rank;     // 0 city, 1 region, 2 district: the first placed wins
  float area;   // larger places first within a rank
};

bool IsCity(const Zone& zone) {
  for (const char* key : kCityKeys) {
    if (zone.key == key) return true;
  }
  return false;
}

float Area(const Zone& zone) { return (zone.maxX - zone.minX) * (zone.maxY - zone.minY); }

// One name per place: a district made of several rectangles is named once,
// in the middle of its largest. Level zones are the game's own division of
// the map, never places; zones without a text name are named by their own
// name only when the text file gave no names at all.
std::vector<Label> PlaceNames(const GameData& game) {
  bool anyText = false;
  for (const Zone& zone : game.zones) anyText = anyText || (!zone.level && zone.fromText);
  std::map<std::string, const Zone*> largest;
  for (const Zone& zone : game.zones) {
    if (zone.level || (anyText && !zone.fromText)) continue;
    const Zone*& best = largest[zone.name];
    const int rank = IsCity(zone) ? 0 : Area(zone) >= kRegionArea ? 1 : 2;
    const int bestRank = !best ? 3 : IsCity(*best) ? 0 : Area(*best) >= kRegionArea ? 1 : 2;
    if (!best || rank < bestRank || (rank == bestRank && Area(zone) > Area(*best))) best = &zone;
  }
  std::vector<Label> labels;
  for (const auto& entry : largest) {
    const Zone& zone = *entry.second;
    const int rank = IsCity(zone) ? 0 : Area(zone) >= kRegionArea ? 1 : 2;
    labels.push_back({entry.first, MapX(zone.minX), MapY(zone.maxY), MapX(zone.maxX), MapY(zone.minY),
                      rank == 0 ? kCityFont : rank == 1 ? kRegionFont : kDistrictFont, rank, Area(zone)});
  }
  std::sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.area != b.area) return a.area > b.area;
    return a.text < b.text;
  });
  return labels;
}

const char kStyle[] = R"(<style>
body { margin: 0; padding: 12px; font-family: sans-serif; color: #222; background: #fff; display: flex; gap: 18px; align-items: flex-start; }
#map { width: 900px; height: 900px; flex: none; border: 1px solid #555; background: #eef3f7; cursor: grab; user-select: none; }
#map .zone { fill: none; stroke: #b7c6d3; stroke-width: 0.5; vector-effect: non-scaling-stroke; }
#map .zone.region { stroke: #8fa3b5; stroke-width: 1; }
#map .zone.city { fill: #e2eaf1; stroke: #6d8294; stroke-width: 1.5; }
#map text { text-anchor: middle; dominant-baseline: central; pointer-events: none; paint-order: stroke; stroke: #eef3f7; stroke-width: 3px; }
#map text.city { fill: #33475a; font-weight: bold; letter-spacing: 0.08em; }
#map text.region { fill: #566b7e; font-style: italic; }
#map text.district { fill: #6d8294; }
#map .car { cursor: pointer; }
#map .car polygon { stroke: #222; stroke-width: 0.8; }
#map .car:hover polygon { stroke: #000; stroke-width: 1.6; }
#side { font-size: 13px; max-width: 460px; }
#side h1 { font-size: 18px; margin: 0 0 6px; }
#side h2 { font-size: 15px; margin: 18px 0 6px; }
#legend { list-style: none; padding: 0; margin: 0; }
#legend li { margin: 4px 0; }
#legend svg, #interiors svg { vertical-align: middle; margin-right: 6px; }
#interiors { border-collapse: collapse; }
#interiors td { padding: 2px 8px 2px 0; vertical-align: top; }
#tools button { font-size: 14px; min-width: 30px; margin-right: 4px; }
</style>
)";

// Zoom and pan keep markers and names at their size on the screen; the names
// are placed in order (cities, regions, larger districts first) and one that
// would overlap a name already shown is hidden until the zoom makes room.
const char kScript[] = R"(<script>
(function () {
  var full = 900, minWidth = full / 64;
  var svg = document.getElementById('map');
  var view = { x: 0, y: 0, w: full };
  var labels = Array.prototype.slice.call(svg.querySelectorAll('#names text'));
  var cars = Array.prototype.slice.call(svg.querySelectorAll('#cars .car'));
  function clamp(v, lo, hi) { return Math.max(lo, Math.min(hi, v)); }
  function draw() {
    view.w = clamp(view.w, minWidth, full);
    view.x = clamp(view.x, 0, full - view.w);
    view.y = clamp(view.y, 0, full - view.w);
    svg.setAttribute('viewBox', view.x + ' ' + view.y + ' ' + view.w + ' ' + view.w);
    var unit = view.w / full;
    cars.forEach(function (car) {
      car.setAttribute('transform', 'translate(' + car.dataset.x + ',' + car.dataset.y + ') rotate(' +
        car.dataset.angle + ') scale(' + unit + ')');
    });
    // A name stands in the middle of the part of its place that is in view.
    labels.forEach(function (label) {
      var place = label.dataset.place.split(' ').map(Number);
      var x0 = Math.max(place[0], view.x), y0 = Math.max(place[1], view.y);
      var x1 = Math.min(place[2], view.x + view.w), y1 = Math.min(place[3], view.y + view.w);
      label.hidden = x1 <= x0 || y1 <= y0;
      label.style.display = label.hidden ? 'none' : '';
      label.setAttribute('x', (x0 + x1) / 2);
      label.setAttribute('y', (y0 + y1) / 2);
      label.style.fontSize = (label.dataset.size * unit) + 'px';
      label.style.strokeWidth = (3 * unit) + 'px';
    });
    var frame = svg.getBoundingClientRect(), shown = [], gap = 2;
    labels.forEach(function (label) {
      if (label.hidden) return;
      var box = label.getBoundingClientRect();
      var inside = box.left >= frame.left && box.right <= frame.right && box.top >= frame.top && box.bottom <= frame.bottom;
      var clash = shown.some(function (other) {
        return box.left - gap < other.right && other.left < box.right + gap &&
               box.top - gap < other.bottom && other.top < box.bottom + gap;
      });
      if (!inside || clash) label.style.display = 'none'; else shown.push(box);
    });
  }
  function zoomAt(factor, clientX, clientY) {
    var frame = svg.getBoundingClientRect();
    var fx = (clientX - frame.left) / frame.width, fy = (clientY - frame.top) / frame.height;
    var px = view.x + fx * view.w, py = view.y + fy * view.w;
    view.w = clamp(view.w / factor, minWidth, full);
    view.x = px - fx * view.w;
    view.y = py - fy * view.w;
    draw();
  }
  svg.addEventListener('wheel', function (event) {
    event.preventDefault();
    zoomAt(event.deltaY < 0 ? 1.25 : 0.8, event.clientX, event.clientY);
  }, { passive: false });
  var drag = null;
  svg.addEventListener('pointerdown', function (event) {
    drag = { x: event.clientX, y: event.clientY, vx: view.x, vy: view.y };
    svg.setPointerCapture(event.pointerId);
  });
  svg.addEventListener('pointermove', function (event) {
    if (!drag) return;
    var scale = view.w / svg.getBoundingClientRect().width;
    view.x = drag.vx - (event.clientX - drag.x) * scale;
    view.y = drag.vy - (event.clientY - drag.y) * scale;
    draw();
  });
  svg.addEventListener('pointerup', function () { drag = null; });
  function centre(factor) {
    var frame = svg.getBoundingClientRect();
    zoomAt(factor, frame.left + frame.width / 2, frame.top + frame.height / 2);
  }
  document.getElementById('zoom-in').onclick = function () { centre(2); };
  document.getElementById('zoom-out').onclick = function () { centre(0.5); };
  document.getElementById('zoom-all').onclick = function () { view = { x: 0, y: 0, w: full }; draw(); };
  draw();
})();
</script>
)";

// The car marker: an arrow pointing in the car's heading, 14 pixels long.
const char kArrow[] = "0,-7 4.5,5 0,2.5 -4.5,5";

std::string Icon(Outcome outcome) {
  return "<svg width=\"12\" height=\"14\" viewBox=\"-6 -7 12 14\"><polygon points=\"" + std::string(kArrow) +
         "\" fill=\"" + ColorOf(outcome) + "\" stroke=\"#222\" stroke-width=\"0.8\"/></svg>";
}

}  // namespace

float MapX(float worldX) { return (worldX + kWorldHalf) * kScale; }
float MapY(float worldY) { return (kWorldHalf - worldY) * kScale; }

std::string BuildMapPage(const std::vector<CarReport>& reports, const GameData& game) {
  std::string page;
  page.reserve(16384 + reports.size() * 500);
  page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>zebcheck: parked cars</title>\n";
  page += kStyle;
  page += "</head>\n<body>\n";
  page += "<svg id=\"map\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 900 900\" font-family=\"sans-serif\">\n";
  page += "<g id=\"zones\">\n";
  for (const Zone& zone : game.zones) {
    if (zone.level) continue;
    const float x = MapX(zone.minX), y = MapY(zone.maxY);
    const char* kind = IsCity(zone) ? "zone city" : Area(zone) >= kRegionArea ? "zone region" : "zone";
    page += "<rect class=\"" + std::string(kind) + "\" x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" +
            Number(MapX(zone.maxX) - x) + "\" height=\"" + Number(MapY(zone.minY) - y) + "\"><title>" +
            Escape(zone.name) + "</title></rect>\n";
  }
  page += "</g>\n<g id=\"names\">\n";
  static const char* const kRankClass[] = {"city", "region", "district"};
  for (const Label& label : PlaceNames(game)) {
    page += "<text class=\"" + std::string(kRankClass[label.rank]) + "\" x=\"" +
            Number((label.left + label.right) / 2) + "\" y=\"" + Number((label.top + label.bottom) / 2) +
            "\" data-place=\"" + Number(label.left) + " " + Number(label.top) + " " + Number(label.right) + " " +
            Number(label.bottom) + "\" data-size=\"" + std::to_string(label.size) + "\" font-size=\"" +
            std::to_string(label.size) + "\">" + Escape(label.text) + "</text>\n";
  }
  page += "</g>\n<g id=\"cars\">\n";
  std::vector<const CarReport*> listed;
  int counts[4] = {0, 0, 0, 0};
  for (const CarReport& report : reports) {
    ++counts[static_cast<int>(report.outcome)];
    if (!report.placed || report.interior != 0) {
      listed.push_back(&report);
      continue;
    }
    // The game's heading turns counter-clockwise from north; on the map
    // (y down) that is a clockwise rotation by its negative.
    const std::string x = Number(MapX(report.x)), y = Number(MapY(report.y)), angle = Number(-report.angle);
    page += "<g class=\"car " + std::string(OutcomeName(report.outcome)) + "\" data-file=\"" + Escape(report.file) +
            "\" data-x=\"" + x + "\" data-y=\"" + y + "\" data-angle=\"" + angle + "\" transform=\"translate(" + x +
            "," + y + ") rotate(" + angle + ")\">" + Tooltip(report) + "<polygon points=\"" + kArrow +
            "\" fill=\"" + ColorOf(report.outcome) + "\"/></g>\n";
  }
  page += "</g>\n</svg>\n<div id=\"side\">\n<h1>Parked cars</h1>\n";
  page += "<p id=\"tools\"><button id=\"zoom-in\" title=\"zoom in\">+</button><button id=\"zoom-out\" "
          "title=\"zoom out\">&#8722;</button><button id=\"zoom-all\">whole map</button> "
          "Wheel: zoom. Drag: move. Point at a car for its file and problems.</p>\n";
  static const char* const kMeaning[] = {
      "loads as written",
      "loads, but a value was replaced or the car may not appear",
      "switched off (Enabled is not 1)",
      "left out by zeb.asi",
  };
  page += "<ul id=\"legend\">\n";
  const Outcome kOutcomes[] = {Outcome::Loads, Outcome::Warning, Outcome::Disabled, Outcome::Rejected};
  for (Outcome outcome : kOutcomes) {
    page += "<li class=\"" + std::string(OutcomeName(outcome)) + "\">" + Icon(outcome) + "<b>" +
            OutcomeName(outcome) + "</b> (" + std::to_string(counts[static_cast<int>(outcome)]) + "): " +
            kMeaning[static_cast<int>(outcome)] + "</li>\n";
  }
  page += "</ul>\n<h2>Cars in interiors and cars without a place</h2>\n";
  if (listed.empty()) {
    page += "<p>None.</p>\n";
  } else {
    page += "<table id=\"interiors\">\n";
    for (const CarReport* report : listed) {
      const std::string where = report->placed ? "interior " + std::to_string(report->interior) : "no place";
      page += "<tr class=\"listed " + std::string(OutcomeName(report->outcome)) + "\" title=\"" +
              TooltipText(*report) + "\"><td>" +
              Icon(report->outcome) + Escape(report->file) + "</td><td>" + where + "</td><td>" +
              OutcomeName(report->outcome) + "</td></tr>\n";
    }
    page += "</table>\n";
  }
  page += "</div>\n";
  page += kScript;
  page += "</body>\n</html>\n";
  return page;
}

}  // namespace zebcheck
