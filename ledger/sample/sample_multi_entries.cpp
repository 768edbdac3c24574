/*
 * Fills a data set with sample multi-line entries by driving the multi-entry window's rules
 * directly. SampleMultiEntries first gives the sample short codes their texts, then sets up caches
 * through WorkingCaches. For each entry it builds a MultiEntryForm on the entry's day, picks an
 * account, amounts, type and lines, and posts them through form.Ok. A shared clock lambda hands
 * out PostStamps from a per-entry base stamp, so every line of one entry gets its own second.
 * WorkingCaches lives for the whole run, since each form is given its cache module.
 */
#include "ledger/sample/sample_multi_entries.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "common/qt/locale_format.h"
#include "data/src/account_table.h"
#include "data/src/caching.h"
#include "data/src/friendly_names.h"
#include "data/src/short_code_table.h"
#include "ledger/src/costcodes/cost_code_totals.h"
#include "ledger/src/multientry/multi_entry_form.h"
#include "ledger/sample/sample_random.h"
#include "ledger/src/entry/short_codes.h"

namespace lark::ledger {
namespace {

struct SampleShortCode {
  const char* code;
  const char* details;
};
const SampleShortCode kShortCodes[] = {
    {"#G", "Groceries - weekly shop"}, {"#P", "Petrol"}, {"#L", "Lunch"}, {"#R", "Rent"}, {"#W", "Window cleaner"}};
const char* const kDetails[] = {"Corner Shop", "Market Stall", "Bus Fare",     "Car Park",   "Coffee",
                                "Newsagent",   "Bakery",       "Dry Cleaning", "Book Shop",  "Pharmacy"};

// The friendly names and working caches the window's rules read: made for
// the run when the caller has none (a tool without the program's start-up),
// else brought up to date.
class WorkingCaches {
 public:
  // With no module given, one is owned and fully built (friendly names and working tables). A
  // given one is only refreshed, with its short code cache rebuilt so that texts set just before
  // are picked up. Either way the cost code cache is rebuilt last, once dc_ points at the module
  // in use.
  WorkingCaches(data::TDM& dm, data::Tdc* given) {
    if (!given) {
      own_ = std::make_unique<data::Tdc>();
      FriendlyNames::BuildFriendlyNames(dm, *own_);
      data::CreateWorkingTables(dm, *own_);
    } else {
      FriendlyNames::RefreshFriendlyNames(dm, *given);
      data::RebuildShortCodeCache(dm, *given);
    }
    dc_ = given ? given : own_.get();
    RebuildCostCodeCache(dm, *dc_);
  }
  // Only an owned module has its tables dropped; a module the caller gave is left as it is.
  ~WorkingCaches() {
    if (!own_) return;
    data::DropWorkingTables(*own_);
    FriendlyNames::DropFriendlyNames(*own_);
  }
  WorkingCaches(const WorkingCaches&) = delete;
  WorkingCaches& operator=(const WorkingCaches&) = delete;
  data::Tdc& Cache() { return *dc_; }

 private:
  std::unique_ptr<data::Tdc> own_;
  data::Tdc* dc_ = nullptr;
};

// Whether `balance` would bring up none of the account's warnings.
bool Quiet(const data::AccountRow& account, Money balance) {
  const AccountWarnings w = WarningsFor(account, balance);
  return !w.overdrawn && !w.over_limit && !w.near_limit;
}

}  // namespace

SampleMultiSummary SampleMultiEntries(data::TDM& dm, uint64_t seed, TDateTime from, TDateTime to, int count,
                                      data::Tdc* dc) {
  from = DateOf(from);
  to = DateOf(to);
  // Reversed bounds are swapped rather than refused.
  if (to < from) std::swap(from, to);
  // These texts are set before WorkingCaches is built, so the short code cache it builds or
  // rebuilds already holds them for ExpandShortCode.
  for (const SampleShortCode& s : kShortCodes) data::SetShortCodeDetails(dm, s.code, s.details);
  WorkingCaches caches(dm, dc);

  SampleRandom rnd(seed);
  SampleMultiSummary sum;
  // Each line's PostStamp one second after the one before, on the entry's day.
  TDateTime stamp = 0;
  // The lambda captures stamp by reference, so setting stamp for each entry moves the clock. Each
  // call then adds one second.
  const PostingEngine::Clock clock = [&stamp] { return stamp += 1.0 / 86400; };
  int cheque = 300001;
  const double span = to - from;
  // Attempts are capped at four per wanted entry, because skipped accounts do not count. For
  // example, count 10 stops after 40 tries even if fewer entries were made.
  for (int attempt = 0; sum.entries < count && attempt < 4 * count; ++attempt) {
    // Days are spread by entries made, not by attempts. With a 9-day span and count 4, entries
    // fall on days 0, 3, 6 and 9 (the floor of 9·k/3). A skipped attempt retries the same day.
    const TDateTime day = from + (count > 1 ? std::floor(span * sum.entries / (count - 1)) : 0.0);
    // The base time is 09:00 plus up to ten hours, plus half a second.
    stamp = day + (static_cast<double>(9 * 3600 + rnd.Between(0, 10 * 3600)) + 0.5) / 86400;
    MultiEntryForm form(dm, caches.Cache(), nullptr, day, clock);
    const Choices accounts = form.Accounts();
    // With no account to choose, no entry can succeed, so the run ends early.
    if (accounts.items.isEmpty()) break;
    MultiEntryInput in;
    in.account = rnd.Pick(accounts.items);
    const AccountFacts facts = form.Account(in.account);
    const std::optional<data::AccountRow> row = data::FindAccountByName(dm, facts.name);
    if (!row) continue;

    const int lines = static_cast<int>(rnd.Between(1, kMultiLines));
    std::vector<Money> amounts;
    Money total;
    for (int n = 0; n < lines; ++n) total += amounts.emplace_back(rnd.Amount(1, 120));
    in.deposits = rnd.Chance(30);
    // The direction is flipped once if the first one would raise an overdrawn or limit warning. If
    // both directions would, the account is passed over.
    if (!Quiet(*row, row->balance + (in.deposits ? total : -total))) in.deposits = !in.deposits;
    if (!Quiet(*row, row->balance + (in.deposits ? total : -total))) continue;
    const Choices types = form.TranTypes(in.deposits);
    if (!types.items.isEmpty()) in.tranType = rnd.Pick(types.items);

    for (int n = 0; n < lines; ++n) {
      MultiLineInput& l = in.lines[static_cast<size_t>(n)];
      l.ticked = true;
      // A line's date may lie up to six days before the entry's day.
      const TDateTime date = day - static_cast<double>(rnd.Between(0, 6));
      l.dateText = DateToShortText(date);
      l.amountText = MoneyText(amounts[static_cast<size_t>(n)]);
      if (rnd.Chance(25)) {
        // Typed as the window's user would, in either letter case.
        QString code = rnd.Pick(kShortCodes).code;
        if (rnd.Chance(50)) code = code.toLower();
        // The typed code is kept when expansion finds nothing.
        l.details = ExpandShortCode(caches.Cache(), code).value_or(code);
        ++sum.shortCodedLines;
      } else {
        l.details = rnd.Pick(kDetails);
      }
      if (!in.deposits && rnd.Chance(15)) l.chequeNum = QString::number(cheque++);
      const Choices codes = form.CostCodes(date, form.LineCostCode(in.deposits, facts), in.deposits);
      // Half the lines take a random cost code of the line's date, the rest the one the form
      // preselects.
      l.costCode = rnd.Chance(50) ? rnd.Pick(codes.items) : codes.Selected();
      if (facts.homeCurrency && l.costCode != kNoCostCode) ++sum.costCodedLines;
    }
    // A refusal is thrown rather than retried, unlike the warning cases skipped above.
    if (!form.Ok(in, {}).posted) throw std::runtime_error("a sample multi-entry was refused");
    ++sum.entries;
    sum.lines += lines;
    (in.deposits ? sum.depositLines : sum.withdrawalLines) += lines;
  }
  return sum;
}

}  // namespace lark::ledger
