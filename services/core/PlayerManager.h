#pragma once

#include <string>

#include "services/core/PlayerBean.h"

// Owns the services player record and saves it to the key-value store
// (engine::Storage::Prefs(), key KEY) after every change. Main thread only.
class PlayerManager {
public:
    static constexpr const char* KEY = "Vrenn_PlayerManager_";
    // Where a stored record that cannot be read is kept before a new one is
    // started; later unreadable records go to KEY_UNREADABLE + ".2" ... ".9".
    static constexpr const char* KEY_UNREADABLE = "Vrenn_PlayerManager_.unreadable";

    // The one manager. The first use loads the stored record or creates one,
    // counts a new day of play and saves.
    static PlayerManager& Instance();
    // Forgets the manager; the next Instance() loads again (tests).
    static void ResetInstance();

    // Writes "PlayMan Init" and the record to the debug log.
    void Init();

    const std::string& GetUUID() const { return _playerBean.Uuid; }
    const std::string& GetNewTimeStr() const { return _playerBean.NewTimeStr; }
    int GetLoginDay() const { return _playerBean.LoginDay; }
    const std::string& GetCountryCode() const { return _playerBean.CountryCode; }
    const std::string& GetChannel() const { return _playerBean.Channel; }
    bool IsNew() const { return _playerBean.IsNew; }
    const PlayerBean& Bean() const { return _playerBean; }

    void SetCountryCode(const std::string& countryCode);
    void SetIsNew(bool isNew);
    // type 1: rewarded videos (total); type 2: interstitials (total); else 0.
    int GetAdNumber(int type) const;
    // Adds adNum to the day and total counters of the type (1 rewarded,
    // 2 interstitial; other types change nothing), then saves. Counters stop
    // at the 32-bit limits.
    void SetAdNumber(int type, int adNum);
    // type 1: the accumulated ad revenue; else 0.
    double GetRevenue(int type) const;
    // type 1: adds revenue (US dollars) to the total, then saves. A revenue
    // that is not a finite number is refused with a warning.
    void SetRevenue(int type, double revenue);
    // Saves the record, writes it to the debug log and reads back what was
    // stored. A failed save is logged and the record stays in memory.
    void UpdateAll();

    // Whether the record can be saved: false after a stored record could be
    // neither read nor kept aside, so that it is not overwritten.
    bool CanSave() const { return canSave_; }

private:
    PlayerManager();
    void Load();
    // Moves an unreadable stored record to a free aside key.
    bool KeepAside();
    void Save(const std::string& json);

    PlayerBean _playerBean;
    bool canSave_ = true;
    // The cause of the last save failure logged, so that it is not repeated.
    std::string lastSaveFailure_;
};
