#pragma once
// A port on 127.0.0.1 that nothing listens on: bound by the system's choice, then closed again.

namespace testsupport {

int closedPort();

}  // namespace testsupport
