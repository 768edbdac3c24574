// A whole operation whose commit fails says so to its caller, whether the
// work returns a value or not, and keeps none of its changes.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "data/src/account_table.h"
#include "data/src/settings_db.h"
#include "data/src/whole_operation.h"
#include "tests/data/data_fixture.h"
#include "tests/engine/support/io_faults.h"

namespace dataset_whole_operation_test {

using namespace lark;

// Runs the same work through both forms of AsOneOperation, so a failing commit is checked both for
// work that returns nothing and for work that returns a value.
TEST(WholeOperation, AFailedCommitIsThrownAndKeepsNothing) {
  const struct {
    const char* what;
    std::function<void(data::TDM&, const std::function<void()>&)> run;
  } forms[] = {
      {"returning nothing", [](data::TDM& dm, const std::function<void()>& work) { data::AsOneOperation(dm, work); }},
      {"returning a value",
       [](data::TDM& dm, const std::function<void()>& work) {
         // The wrapper returns 1 only so that the value-returning form is chosen; the value itself
         // is thrown away.
         data::AsOneOperation(dm, [&] {
           work();
           return 1;
         });
       }},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.what);
    fixture::DataSet ds;
    data::TDM& dm = ds.Bind();
    dm.OpenDatabases();
    const int shown = engine::EngineMessagesShown();
    const auto work = [&dm] {
      data::AccountRow a;
      a.code = 7;
      a.name = "Saved";
      a.status = data::kStatusActive;
      data::AppendAccount(dm, a);
      settingsDB::SetInt(dm, "archyears", 3);
    };
    {
      // Arms an EIO sync fault for this block only; the closing brace ends it before the data is
      // read back below.
      fixture::IoFaults faults(fixture::IoFaults::Kind::kSync, 1, EIO);
      EXPECT_THROW(form.run(dm, work), engine::EngineError);
      EXPECT_TRUE(faults.failed());
    }
    // The count taken before the work must not change: the failure has to reach the caller as the
    // thrown EngineError, not as a shown message.
    EXPECT_EQ(engine::EngineMessagesShown(), shown) << "told through the message handler instead of thrown";
    // The failed commit keeps nothing, so the account appended inside the work is not found
    // afterwards.
    EXPECT_FALSE(data::FindAccountByName(dm, "Saved").has_value());
  }
}

}  // namespace dataset_whole_operation_test
