#pragma once
// The keyless character scrambling of the passwords in `config` and in settings files. It only
// keeps a password from being read at a glance: anyone can undo it.
#include <QString>

namespace wizard {

class Encryptor {
 public:
  // Capitals, small letters and digits each move into a block of their own inside U+0080 to
  // U+00FF; every other character stays as it is. Same length as `icText`.
  QString Encrypt(const QString& icText) const;
  QString Decrypt(const QString& icText) const;
  // Whether Decrypt(Encrypt(text)) gives `text` back: it does not when `text` already holds a
  // character of one of the three blocks.
  bool RoundTrips(const QString& text) const;
};

}  // namespace wizard
