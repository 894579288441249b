#pragma once
// The table of contents of a compiled help file: its sitemap file read into a tree.
#include <QByteArray>
#include <QString>
#include <vector>

namespace sys {

struct ContentsEntry {
  QString name;
  QString local;  // the topic, as the sitemap names it; empty for a heading without a page
  std::vector<ContentsEntry> children;
};

// The entries of a sitemap (".hhc") file: each <OBJECT type="text/sitemap"> with its "Name" and
// "Local" parameters, nested as its <UL> lists nest.
std::vector<ContentsEntry> readSitemap(const QByteArray& sitemap);

}  // namespace sys
