#pragma once

// What the bonus games owed when the last run ended. Each game stores its
// debt in the save record with the spend of the ticket that started it and
// clears it with the payment, so a game closed or killed on the way is
// settled at the next start: a drawn prize is paid as if collected, and a
// flip-card game resumes.
namespace BonusOwed {

// Settles once the board is laid (a save before then keeps the stored
// snapshot, so pieces put on the tray earlier would not be kept).
void SettleWhenLaid();
// Settles now.
void Settle();
// Credits a prize owed to the balances, flying to the HUD's counters, with a
// toast that says what came. The caller has cleared the debt, so the
// credit's save commits both.
void PayAtHud(int coins, int cash);

}  // namespace BonusOwed
