#pragma once
// The one interface through which the wizard drives either kind of server.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ado/Connection.h"

namespace engine {

class TransferEvents;

enum ConvertModeEnum : std::int16_t { ConvertModeMerge = 1, ConvertModeOverwrite = 2 };

using NameList = std::vector<std::string>;

class IDatabase {
 public:
  virtual ~IDatabase() = default;

  // MS SQL Server only: MySqlDatabase fails get and set with ado::Error 11, source "MySql",
  // "Invalid Property Access".
  virtual bool WinNTAuthentication() const = 0;
  virtual void setWinNTAuthentication(bool value) = 0;
  virtual const std::string& UserId() const = 0;
  virtual void setUserId(std::string value) = 0;
  virtual const std::string& Password() const = 0;  // in the clear; never logged or shown
  virtual void setPassword(std::string value) = 0;
  // 0 to 65535 (MS SQL Server's dynamic ports lie above 32767).
  virtual std::uint16_t PortNo() const = 0;
  virtual void setPortNo(std::uint16_t value) = 0;
  virtual const std::string& DbName() const = 0;
  virtual void setDbName(std::string value) = 0;
  virtual const std::string& Server() const = 0;
  virtual void setServer(std::string value) = 0;
  virtual bool CopyTableContent() const = 0;
  virtual void setCopyTableContent(bool value) = 0;
  virtual void setConvertMode(std::int16_t value) = 0;
  virtual std::int16_t ConvertMode() const = 0;
  virtual void setReplaceSpaceWithUnderscore(bool value) = 0;
  virtual bool ReplaceSpaceWithUnderscore() const = 0;
  virtual bool ConvertRelationships() const = 0;
  virtual void setConvertRelationships(bool value) = 0;

  // An open connection, or nullopt after the object has reported why it could not open one.
  virtual std::optional<ado::Connection> OpenConnection(bool WithDbName) = 0;
  // The server's database names, or nullopt after the failure was reported.
  virtual std::optional<NameList> GetDatabases() = 0;
  virtual bool CreateDatabase(const std::string& Name) = 0;
  // The table names of DbName, or nullopt when the connection failed (reported).
  virtual std::optional<NameList> GetTablesFromDatabase() = 0;
  // Converts the listed tables of this (source) object into Dest, raising the transfer events.
  virtual void TransferToDest(IDatabase& Dest, const NameList& colSrcTables) = 0;

  // Binds the event sink (nullptr unbinds); the listener must outlive the binding.
  virtual void setEvents(TransferEvents* listener) = 0;
};

}  // namespace engine
