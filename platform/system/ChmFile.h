#pragma once
// A compiled help file (CHM), read with chmlib: its topics, its context map and its settings.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

struct chmFile;

namespace sys {

class ChmFile {
 public:
  // nullopt when the file is missing or is not a compiled help file.
  static std::optional<ChmFile> open(const QString& path);

  // `name` is a path inside the file, such as "/step1.htm"; a name without the leading "/" is
  // taken from the root. nullopt when the file holds no such object.
  std::optional<QByteArray> read(const QString& name) const;
  bool contains(const QString& name) const;

  // The topic that a context number maps to, as a path inside the file. Context 0 is the default
  // topic: help compilers store no map entry for it.
  std::optional<QString> topicForContext(std::uint32_t context) const;
  QString defaultTopic() const { return defaultTopic_; }
  QString contentsFile() const { return contentsFile_; }
  QString title() const { return title_; }

 private:
  struct Closer {
    void operator()(chmFile* file) const noexcept;
  };
  explicit ChmFile(chmFile* file);
  void readSystemFile();
  // A topic name as the map holds it, matched to an object of the file.
  std::optional<QString> resolveTopic(const QString& name) const;

  std::unique_ptr<chmFile, Closer> file_;
  QString defaultTopic_;
  QString contentsFile_;
  QString title_;
};

}  // namespace sys
