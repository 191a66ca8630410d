#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>

#include "entry/input_rules.h"
#include "model/projection.h"
#include "support/projection_inputs.h"
#include "support/reference_projection.h"

namespace trellis {
namespace {

// Valid inputs drawn at random within what the input screens accept: whole
// amounts up to 999,999 with a positive total and a capital of at least
// -999,999, growth from -99 to 100 % with sales below seven digits in all
// three years, yield and interest up to 50 %, the other percentages up to
// 99 %, turnovers from 0.1 to 9.9 in tenths. Zeros and small amounts are
// drawn often, so that no-debt, no-cash and loss-making years come up.
class RandomBusinesses {
public:
    explicit RandomBusinesses(unsigned seed) : engine_(seed) {}

    ProjectionModel next() {
        ProjectionModel model;
        model.assumptions = assumptions();
        do {
            model.opening = openingBalance();
        } while (confirmOpeningBalance(model) != OpeningBalanceCheck::Accepted);
        support::confirmInputs(model);
        return model;
    }

private:
    int whole(int lowest, int highest) { return std::uniform_int_distribution<int>(lowest, highest)(engine_); }

    float amount() {
        switch (whole(0, 7)) {
        case 0: return 0.0f;
        case 1: return static_cast<float>(whole(1, 999));
        default: return static_cast<float>(whole(0, 999'999));
        }
    }

    float percent(int highest) { return static_cast<float>(whole(0, highest)); }

    float turnover() { return static_cast<float>(whole(1, 99)) / 10.0f; }

    OpeningBalance openingBalance() {
        return OpeningBalance{
            .cash = amount(),
            .receivables = amount(),
            .inventory = amount(),
            .netFixedAssets = amount(),
            .securities = amount(),
            .otherAssets = amount(),
            .payables = amount(),
            .debt = amount(),
            .otherLiabilities = amount(),
        };
    }

    Assumptions assumptions() {
        Assumptions drawn{
            .salesGrowthPct = static_cast<float>(whole(-99, 100)),
            .cogsPct = percent(99),
            .gaExpensePct = percent(99),
            .sellingExpensePct = percent(99),
            .incomeTaxPct = percent(99),
            .depreciationPct = percent(99),
            .securitiesYieldPct = percent(50),
            .debtInterestPct = percent(50),
            .payablesTurnover = turnover(),
            .receivablesTurnover = turnover(),
            .inventoryTurnover = turnover(),
        };
        // The other values are drawn within their limits, so only the sales
        // limit can refuse them.
        do {
            drawn.priorYearSales = amount();
        } while (firstInputLimitFault(drawn));
        return drawn;
    }

    std::mt19937 engine_;
};

std::string inputsOf(const ProjectionModel& model) {
    const OpeningBalance& o = model.opening;
    const Assumptions& a = model.assumptions;
    std::ostringstream text;
    text.precision(9);
    text << "opening " << o.cash << ' ' << o.receivables << ' ' << o.inventory << ' ' << o.netFixedAssets << ' '
         << o.securities << ' ' << o.otherAssets << ' ' << o.payables << ' ' << o.debt << ' ' << o.otherLiabilities
         << "; assumptions " << a.priorYearSales << ' ' << a.salesGrowthPct << ' ' << a.cogsPct << ' '
         << a.gaExpensePct << ' ' << a.sellingExpensePct << ' ' << a.incomeTaxPct << ' ' << a.depreciationPct << ' '
         << a.securitiesYieldPct << ' ' << a.debtInterestPct << ' ' << a.payablesTurnover << ' '
         << a.receivablesTurnover << ' ' << a.inventoryTurnover;
    return text.str();
}

// The unit roundoff of each width: a rounded result lies within this
// fraction of its own magnitude of the exact one.
const double singleRoundoff = std::ldexp(1.0, -24);
const double doubleRoundoff = std::ldexp(1.0, -53);

double magnitudeOf(const ProjectionModel& model, IncomeRow row, int year) {
    return std::fabs(model.income(row, year));
}
double magnitudeOf(const ProjectionModel& model, CashStatementRow row, int year) {
    return std::fabs(model.cashStatement(row, year));
}

// Every figure that enters a year's net income or net flow. Each partial
// result of those two chains is a signed sum of some of them, so their
// magnitudes added bound every such result.
double flowMagnitude(const ProjectionModel& model, int year) {
    double sum = 0.0;
    for (IncomeRow row : {IncomeRow::sales, IncomeRow::investmentIncome, IncomeRow::costOfGoodsSold,
                          IncomeRow::interestExpense, IncomeRow::depreciation, IncomeRow::gaExpense,
                          IncomeRow::sellingExpense, IncomeRow::incomeTax}) {
        sum += magnitudeOf(model, row, year);
    }
    for (CashStatementRow row : {CashStatementRow::increaseInReceivables, CashStatementRow::increaseInInventory,
                                 CashStatementRow::increaseInPayables}) {
        sum += magnitudeOf(model, row, year);
    }
    return sum;
}

double balanceMagnitude(const ProjectionModel& model, int year) {
    double sum = 0.0;
    for (int row = 1; row <= 12; ++row) {
        sum += std::fabs(model.balance.cells[row][year]);
    }
    return sum;
}

constexpr BalanceRow assetRows[] = {BalanceRow::cash,           BalanceRow::newSecurities, BalanceRow::receivables,
                                    BalanceRow::inventory,      BalanceRow::netFixedAssets, BalanceRow::securities,
                                    BalanceRow::otherAssets};

// How far the asset rows of a year may miss the balance total. The opening
// column balances exactly (whole amounts below 2^24 add exactly). A year
// keeps the gap of the year before and adds what the single-precision rows
// round away: net income goes to capital and net flow to cash and new
// securities, and in exact arithmetic the two differ by exactly the changes
// of receivables, inventory, payables and fixed assets that the balance
// sheet records. The rounded figures used on both sides (sales, costs,
// interest, depreciation, tax, the year-end balances) cancel; what remains
// are the 7 single roundings of gross, pre-tax and net income and the 12 of
// the cash flow statement (sales and investment income, the three
// increases, inflow, the five steps of the outflow, flow before interest,
// net flow), each within the single roundoff of a result no larger than the
// year's flow magnitude. The double-precision additions of the balance
// sheet, of the cash placement and of this check add at most 64 double
// roundoffs of the balance magnitude.
double assetTolerance(const ProjectionModel& model, int year) {
    double single = 0.0;
    double balances = 0.0;
    for (int through = 1; through <= year; ++through) {
        single += 19.0 * singleRoundoff * flowMagnitude(model, through);
        balances = std::fmax(balances, balanceMagnitude(model, through));
    }
    return single + 64.0 * doubleRoundoff * balances;
}

TEST(ProjectionConsequences, AssetRowsAddUpToTheBalanceTotal) {
    RandomBusinesses businesses(20240611u);
    for (int drawn = 0; drawn < 4000; ++drawn) {
        ProjectionModel model = businesses.next();
        projectThreeYears(model);
        for (int year = 1; year <= 3; ++year) {
            double assets = 0.0;
            for (BalanceRow row : assetRows) {
                assets += model.balance(row, year);
            }
            const double total = model.balance(BalanceRow::balanceTotal, year);
            ASSERT_LE(std::fabs(assets - total), assetTolerance(model, year))
                << "year " << year << " of " << inputsOf(model);
        }
    }
}

// Net flow enters cash in double precision and the cash placement only moves
// money between cash and new securities, so no single rounding lies between
// the two: the change of their sum misses net flow by double roundings
// alone, at most 8 of them (the addition to cash, three in the placement,
// three in this check, one spare), each within the double roundoff of the
// magnitudes involved.
TEST(ProjectionConsequences, NetFlowIsTheChangeOfCashAndNewSecurities) {
    RandomBusinesses businesses(19851105u);
    for (int drawn = 0; drawn < 4000; ++drawn) {
        ProjectionModel model = businesses.next();
        projectThreeYears(model);
        const BalanceTable& balance = model.balance;
        for (int year = 1; year <= 3; ++year) {
            const double before = balance(BalanceRow::cash, year - 1) + balance(BalanceRow::newSecurities, year - 1);
            const double after = balance(BalanceRow::cash, year) + balance(BalanceRow::newSecurities, year);
            const double netFlow = model.cashStatement(CashStatementRow::netFlow, year);
            const double magnitude = std::fabs(balance(BalanceRow::cash, year - 1)) +
                std::fabs(balance(BalanceRow::newSecurities, year - 1)) + std::fabs(netFlow) +
                std::fabs(balance(BalanceRow::cash, year)) + std::fabs(balance(BalanceRow::newSecurities, year));
            ASSERT_LE(std::fabs((after - before) - netFlow), 8.0 * doubleRoundoff * magnitude)
                << "year " << year << " of " << inputsOf(model);
        }
    }
}

// Every figure of all three tables equals the one worked out apart from
// the program, to the last bit. Sales that grow from whole amounts are
// seldom whole tenths, so the costs taken from the unrounded sales and the
// balances taken from the rounded ones each show where they are confused.
TEST(ProjectionConsequences, EveryFigureIsTheOneWorkedOutApart) {
    RandomBusinesses businesses(20261225u);
    for (int drawn = 0; drawn < 2000; ++drawn) {
        ProjectionModel model = businesses.next();
        projectThreeYears(model);
        const testkit::ReferenceYears expected = testkit::referenceProjection(model.opening, model.assumptions);
        for (int year = 1; year <= 3; ++year) {
            for (int row = 1; row <= 11; ++row) {
                ASSERT_EQ(model.income.cells[row][year], expected.income[row][year])
                    << "income row " << row << ", year " << year << " of " << inputsOf(model);
            }
            for (int row = 1; row <= 14; ++row) {
                ASSERT_EQ(model.cashStatement.cells[row][year], expected.flow[row][year])
                    << "cash flow row " << row << ", year " << year << " of " << inputsOf(model);
            }
            for (int row = 1; row <= 12; ++row) {
                ASSERT_EQ(model.balance.cells[row][year], expected.balance[row][year])
                    << "balance row " << row << ", year " << year << " of " << inputsOf(model);
            }
        }
    }
}

}  // namespace
}  // namespace trellis
