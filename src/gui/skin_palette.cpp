#include "gui/skin_palette.h"

#include <QColor>
#include <QRegularExpression>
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

bool FindRole(QStringView name, QPalette::ColorRole& role) {
  for (const auto& [text, r] : kRoles) {
    if (name == QLatin1StringView(text)) {
      role = r;
      return true;
    }
  }
  return false;
}

}  // namespace

QPalette SkinPalette(const QString& sheet, const QPalette& base) {
  QPalette palette = base;
  QString text = sheet;
  text.remove(QRegularExpression(R"(/\*.*?\*/)", QRegularExpression::DotMatchesEverythingOption));
  // A rule whose selector is QPalette alone: at the start or after another rule.
  static const QRegularExpression rule(R"((?:^|(?<=\}))\s*QPalette\s*\{([^{}]*)\})");
  // The whole-palette colours first, so a disabled colour is not overwritten
  // by a role named after it.
  for (const bool disabled_pass : {false, true}) {
    for (auto match = rule.globalMatch(text); match.hasNext();) {
      const QString body = match.next().captured(1);
      for (const QString& declaration : body.split(';', Qt::SkipEmptyParts)) {
        const qsizetype colon = declaration.indexOf(':');
        if (colon < 0) continue;
        QString name = declaration.left(colon).trimmed().toLower();
        const bool disabled = name.startsWith(kDisabledPrefix);
        if (disabled != disabled_pass) continue;
        if (disabled) name.remove(0, kDisabledPrefix.size());
        QPalette::ColorRole role{};
        const QColor colour = QColor::fromString(declaration.mid(colon + 1).trimmed());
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
