// The throwing function of the exception report's test, compiled with line tables (the suites are compiled without
// them), so that the report's stack shows its source line.
#include "platform/Exception.h"

namespace ExceptDlgTest {

__attribute__((noinline)) void ThrowFromNamedPlace() { throw EConvertError(QStringLiteral("not a number")); }

}  // namespace ExceptDlgTest
