/*
 * Reads the colours named in a style sheet's QPalette rules and lays them over a base palette.
 * SkinPalette strips the comments, collects the rule bodies, then goes through their declarations
 * twice, plain roles before disabled ones. A role the sheet does not name keeps its base colour,
 * so a sheet without such a rule gives the base back unchanged.
 */
#include "gui/skin_palette.h"

#include <QColor>
#include <QList>
#include <QStringView>
#include <utility>

namespace veltrix::gui {
namespace {

constexpr std::pair<const char*, QPalette::ColorRole> kRoles[] = {
    {"window", QPalette::Window},
    {"window-text", QPalette::WindowText},
    {"base", QPalette::Base},
    {"alternate-base", QPalette::AlternateBase},
    {"text", QPalette::Text},
    {"button", QPalette::Button},
    {"button-text", QPalette::ButtonText},
    {"bright-text", QPalette::BrightText},
    {"light", QPalette::Light},
    {"midlight", QPalette::Midlight},
    {"mid", QPalette::Mid},
    {"dark", QPalette::Dark},
    {"shadow", QPalette::Shadow},
    {"highlight", QPalette::Highlight},
    {"highlighted-text", QPalette::HighlightedText},
    {"link", QPalette::Link},
    {"link-visited", QPalette::LinkVisited},
    {"tooltip-base", QPalette::ToolTipBase},
    {"tooltip-text", QPalette::ToolTipText},
    {"placeholder-text", QPalette::PlaceholderText},
};

constexpr QLatin1StringView kDisabledPrefix("disabled-");

// The comparison is exact and the table is in lower case, so the caller lower-cases the name
// first. `role` is written only on a match.
bool FindRole(QStringView name, QPalette::ColorRole& role) {
  for (const auto& [text, r] : kRoles) {
    if (name == QLatin1StringView(text)) {
      role = r;
      return true;
    }
  }
  return false;
}

// The sheet without its comments.
QString WithoutComments(const QString& sheet) {
  QString text;
  text.reserve(sheet.size());
  for (qsizetype at = 0; at < sheet.size();) {
    const qsizetype open = sheet.indexOf(QLatin1StringView("/*"), at);
    if (open < 0) {
      text += QStringView(sheet).mid(at);
      break;
    }
    text += QStringView(sheet).mid(at, open - at);
    const qsizetype close = sheet.indexOf(QLatin1StringView("*/"), open + 2);
    at = close < 0 ? sheet.size() : close + 2;
  }
  return text;
}

// The bodies of the rules whose selector is QPalette alone, in order.
QList<QStringView> PaletteRules(const QString& text) {
  // The bodies are views into `text`, not copies, so the caller must keep that string alive and
  // unchanged while it uses them.
  QList<QStringView> bodies;
  for (qsizetype at = 0;;) {
    const qsizetype open = text.indexOf('{', at);
    if (open < 0) break;
    const qsizetype close = text.indexOf('}', open);
    if (close < 0) break;
    const QStringView body = QStringView(text).mid(open + 1, close - open - 1);
    // The selector is whatever stands between the previous closing brace and this opening one, so
    // "QPalette, QWidget" does not match. A further opening brace in the body means the braces do
    // not pair up simply, and the rule is passed over.
    if (QStringView(text).mid(at, open - at).trimmed() == QLatin1StringView("QPalette") && !body.contains('{')) {
      bodies.append(body);
    }
    at = close + 1;
  }
  return bodies;
}

}  // namespace

// The sheet is scanned by hand: compiling regular expressions for it cost
// more at start than the rest of putting the look on.
QPalette SkinPalette(const QString& sheet, const QPalette& base) {
  QPalette palette = base;
  const QString text = WithoutComments(sheet);
  const QList<QStringView> rules = PaletteRules(text);
  // The whole-palette colours first, so a disabled colour is not overwritten
  // by a role named after it.
  for (const bool disabled_pass : {false, true}) {
    for (const QStringView body : rules) {
      for (const QStringView declaration : body.split(';', Qt::SkipEmptyParts)) {
        const qsizetype colon = declaration.indexOf(':');
        if (colon < 0) continue;
        QString name = declaration.left(colon).trimmed().toString().toLower();
        // "disabled-text" is skipped in the first pass; in the second it loses its nine-character
        // prefix and is looked up as "text".
        const bool disabled = name.startsWith(kDisabledPrefix);
        if (disabled != disabled_pass) continue;
        if (disabled) name.remove(0, kDisabledPrefix.size());
        QPalette::ColorRole role{};
        const QColor colour = QColor::fromString(declaration.mid(colon + 1).trimmed());
        // Skipping leaves the palette as it stands, so a later declaration with an unreadable
        // colour does not undo an earlier good one.
        if (!FindRole(name, role) || !colour.isValid()) continue;
        if (disabled) {
          palette.setColor(QPalette::Disabled, role, colour);
        } else {
          palette.setColor(role, colour);
        }
      }
    }
  }
  return palette;
}

}  // namespace veltrix::gui
