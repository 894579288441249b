#include "platform/system/ChmFile.h"

#include <chm_lib.h>

#include <QFile>
#include <QtEndian>
#include <algorithm>

namespace sys {

namespace {

QString rooted(const QString& name) {
  return name.startsWith('/') ? name : '/' + name;
}

std::uint32_t dwordAt(const QByteArray& bytes, qsizetype offset) {
  return qFromLittleEndian<std::uint32_t>(bytes.constData() + offset);
}

std::uint16_t wordAt(const QByteArray& bytes, qsizetype offset) {
  return qFromLittleEndian<std::uint16_t>(bytes.constData() + offset);
}

// A NUL-terminated text inside `bytes`.
QString textAt(const QByteArray& bytes, qsizetype offset, qsizetype limit) {
  const qsizetype end = bytes.indexOf('\0', offset);
  const qsizetype stop = end < 0 || end > limit ? limit : end;
  return QString::fromUtf8(bytes.mid(offset, stop - offset));
}

}  // namespace

void ChmFile::Closer::operator()(chmFile* file) const noexcept {
  chm_close(file);
}

ChmFile::ChmFile(chmFile* file) : file_(file) {}

std::optional<ChmFile> ChmFile::open(const QString& path) {
  chmFile* handle = chm_open(QFile::encodeName(path).constData());
  if (handle == nullptr) return std::nullopt;
  ChmFile file(handle);
  file.readSystemFile();
  return file;
}

std::optional<QByteArray> ChmFile::read(const QString& name) const {
  chmUnitInfo unit{};
  if (chm_resolve_object(file_.get(), rooted(name).toUtf8().constData(), &unit) != CHM_RESOLVE_SUCCESS)
    return std::nullopt;
  QByteArray bytes(static_cast<qsizetype>(unit.length), Qt::Uninitialized);
  if (unit.length == 0) return bytes;
  const LONGINT64 got = chm_retrieve_object(file_.get(), &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                                            static_cast<LONGINT64>(unit.length));
  if (got != static_cast<LONGINT64>(unit.length)) return std::nullopt;
  return bytes;
}

bool ChmFile::contains(const QString& name) const {
  chmUnitInfo unit{};
  return chm_resolve_object(file_.get(), rooted(name).toUtf8().constData(), &unit) == CHM_RESOLVE_SUCCESS;
}

// #SYSTEM: a version, then entries of a code, a length and that many bytes.
void ChmFile::readSystemFile() {
  const auto system = read(QStringLiteral("/#SYSTEM"));
  if (!system) return;
  qsizetype at = 4;
  while (at + 4 <= system->size()) {
    const std::uint16_t code = wordAt(*system, at);
    const std::uint16_t length = wordAt(*system, at + 2);
    const qsizetype data = at + 4;
    if (data + length > system->size()) break;
    const QString text = textAt(*system, data, data + length);
    if (code == 0) contentsFile_ = rooted(text);
    if (code == 2) defaultTopic_ = rooted(text);
    if (code == 3) title_ = text;
    at = data + length;
  }
}

// #IVB: the byte count of the entries, then entries of a context number and an offset into
// #STRINGS, where the topic's name stands.
std::optional<QString> ChmFile::topicForContext(std::uint32_t context) const {
  if (context == 0) return defaultTopic_.isEmpty() ? std::nullopt : resolveTopic(defaultTopic_);
  const auto map = read(QStringLiteral("/#IVB"));
  const auto strings = read(QStringLiteral("/#STRINGS"));
  if (!map || !strings || map->size() < 4) return std::nullopt;
  const qsizetype end = std::min<qsizetype>(map->size(), 4 + static_cast<qsizetype>(dwordAt(*map, 0)));
  for (qsizetype at = 4; at + 8 <= end; at += 8) {
    if (dwordAt(*map, at) != context) continue;
    const qsizetype offset = dwordAt(*map, at + 4);
    if (offset >= strings->size()) return std::nullopt;
    return resolveTopic(textAt(*strings, offset, strings->size()));
  }
  return std::nullopt;
}

// Some compilers store the topic under the full path it had when the file was built; the object
// inside the file is the longest tail of that path that the file holds.
std::optional<QString> ChmFile::resolveTopic(const QString& name) const {
  QString candidate = rooted(name);
  while (true) {
    if (contains(candidate)) return candidate;
    const qsizetype next = candidate.indexOf('/', 1);
    if (next < 0) return std::nullopt;
    candidate = candidate.mid(next);
  }
}

}  // namespace sys
