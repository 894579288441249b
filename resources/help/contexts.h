/* Context numbers of the wizard's steps. Step 1 (0) is the file's default topic. */
#define IDH_MSSQL_MYSQL_SOURCE 1
#define IDH_MSSQL_MYSQL_TARGET 2
#define IDH_MSSQL_MYSQL_TABLES 3
#define IDH_MSSQL_MYSQL_TRANSFER 4
#define IDH_MYSQL_MSSQL_SOURCE 5
#define IDH_MYSQL_MSSQL_TARGET 6
#define IDH_MYSQL_MSSQL_TABLES 7
#define IDH_MYSQL_MSSQL_TRANSFER 8
