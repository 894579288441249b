#pragma once
// What both database classes share: the ten properties as plain stored values, the host, and the
// bound event sink.
#include "engine/Host.h"
#include "engine/IDatabase.h"
#include "engine/TransferEvents.h"

namespace engine {

class DatabaseObject : public IDatabase {
 public:
  explicit DatabaseObject(Host& host) : host_(&host) {}

  bool WinNTAuthentication() const override { return winNTAuthentication_; }
  void setWinNTAuthentication(bool value) override { winNTAuthentication_ = value; }
  const std::string& UserId() const override { return userId_; }
  void setUserId(std::string value) override { userId_ = std::move(value); }
  const std::string& Password() const override { return password_; }
  void setPassword(std::string value) override { password_ = std::move(value); }
  std::uint16_t PortNo() const override { return portNo_; }
  void setPortNo(std::uint16_t value) override { portNo_ = value; }
  const std::string& DbName() const override { return dbName_; }
  void setDbName(std::string value) override { dbName_ = std::move(value); }
  const std::string& Server() const override { return server_; }
  void setServer(std::string value) override { server_ = std::move(value); }
  bool CopyTableContent() const override { return copyTableContent_; }
  void setCopyTableContent(bool value) override { copyTableContent_ = value; }
  void setConvertMode(std::int16_t value) override { convertMode_ = value; }
  std::int16_t ConvertMode() const override { return convertMode_; }
  void setReplaceSpaceWithUnderscore(bool value) override { replaceSpaceWithUnderscore_ = value; }
  bool ReplaceSpaceWithUnderscore() const override { return replaceSpaceWithUnderscore_; }
  bool ConvertRelationships() const override { return convertRelationships_; }
  void setConvertRelationships(bool value) override { convertRelationships_ = value; }

  void setEvents(TransferEvents* listener) override { listener_ = listener; }

 protected:
  Host& host() const noexcept { return *host_; }
  // The bound sink, or one that drops every event when none is bound.
  TransferEvents& events() const noexcept;
  // A failure the object reports itself: in a batch run the line in the conversion log, else the
  // prompt in an error message box with the title.
  void reportFailure(const std::string& prompt, const std::string& logLine, const std::string& title) const;

 private:
  Host* host_;
  TransferEvents* listener_ = nullptr;
  bool winNTAuthentication_ = false;
  std::string userId_;
  std::string password_;
  std::uint16_t portNo_ = 0;
  std::string dbName_;
  std::string server_;
  bool copyTableContent_ = false;
  std::int16_t convertMode_ = ConvertModeMerge;
  bool replaceSpaceWithUnderscore_ = false;
  bool convertRelationships_ = false;
};

}  // namespace engine
