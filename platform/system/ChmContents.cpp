/*
 * Turns a sitemap into a tree by scanning its list, object and param tags in order, skipping all
 * other markup. An opening object tag starts an entry, the params after it fill in name and topic,
 * and the closing tag appends it to the innermost open list. The stacks of lists and of opened
 * flags move together, so that a closing list tag undoes exactly what its opening tag did.
 */
#include "platform/system/ChmContents.h"

#include <QRegularExpression>
#include <optional>

namespace sys {

namespace {

// The value may stand in double quotes, single quotes or none; each form has its own group, and a
// group that took no part starts at -1.
QString attribute(const QString& tag, const QString& name) {
  const QRegularExpression pattern(
      QStringLiteral("\\b") + name + QStringLiteral(R"re(\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
      QRegularExpression::CaseInsensitiveOption);
  const auto match = pattern.match(tag);
  if (!match.hasMatch()) return {};
  for (int group = 1; group <= 3; ++group)
    if (match.capturedStart(group) >= 0) return match.captured(group);
  return {};
}

QString decodeEntities(QString text) {
  text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
  text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
  // The ampersand comes last: "&amp;lt;" must become "&lt;" and not be decoded a second time into
  // "<".
  text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return text;
}

}  // namespace

std::vector<ContentsEntry> readSitemap(const QByteArray& sitemap) {
  static const QRegularExpression tags(QStringLiteral(R"(<\s*(/?)\s*(ul|object|param)\b[^>]*>)"),
                                       QRegularExpression::CaseInsensitiveOption);
  std::vector<ContentsEntry> top;
  // The lists open at this point, innermost last, and for each <UL> whether it opened one: a
  // nested <UL> holds the children of the entry before it.
  std::vector<std::vector<ContentsEntry>*> lists{&top};
  std::vector<bool> opened;
  std::optional<ContentsEntry> entry;
  const QString text = QString::fromUtf8(sitemap);
  for (auto it = tags.globalMatch(text); it.hasNext();) {
    const auto match = it.next();
    const bool closing = !match.captured(1).isEmpty();
    const QString tag = match.captured(2).toLower();
    if (tag == QLatin1String("ul")) {
      if (closing) {
        // A closing list tag without an opening one is ignored, so the top list stays on the
        // stack.
        if (opened.empty()) continue;
        if (opened.back()) lists.pop_back();
        opened.pop_back();
      } else {
        const bool nests = !opened.empty() && !lists.back()->empty();
        // This pointer stays valid because entries are appended only to the innermost list: the
        // vector that holds the parent entry cannot grow until this list is popped.
        if (nests) lists.push_back(&lists.back()->back().children);
        opened.push_back(nests);
      }
    } else if (tag == QLatin1String("object")) {
      if (!closing) {
        entry = ContentsEntry{};
      } else if (entry) {
        // An entry joins the tree at its closing tag, so an object that is never closed leaves
        // nothing behind.
        lists.back()->push_back(std::move(*entry));
        entry.reset();
      }
    } else if (entry) {
      const QString name = attribute(match.captured(0), QStringLiteral("name")).toLower();
      const QString value = decodeEntities(attribute(match.captured(0), QStringLiteral("value")));
      if (name == QLatin1String("name")) entry->name = value;
      if (name == QLatin1String("local")) entry->local = value;
    }
  }
  return top;
}

}  // namespace sys
