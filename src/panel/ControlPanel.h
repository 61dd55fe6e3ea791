// The six operator pages, one frame each of one drawn clip: setting the passwords, moving chips onto the
// slot machine and back, the administrator's login, the shop with the statistics, and the settings.
#pragma once

#include "platform/DisplayObject.h"
#include "platform/MovieClip.h"
#include "platform/TextField.h"
#include "terminal/Terminal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class GameClient;

class ControlPanel : public vx::DisplayObject {
public:
    static constexpr int SET_PASSWORD_PAGE = 0;
    static constexpr int ADD_CREDITS_PAGE = 1;
    static constexpr int COLLECT_CREDITS_PAGE = 2;
    static constexpr int LOGIN_PAGE = 3;
    static constexpr int INAPP_PAGE = 4;
    static constexpr int SETTINGS_PAGE = 5;

    // Below this balance in units the add-credits page shows the balance note.
    static constexpr std::int64_t BALANCE_NOTE_LIMIT = 200000;
    // The largest win limit in units that the settings page accepts: wins beyond it could not be credited
    // onto the 32-bit credit meter.
    static constexpr std::int64_t MAX_WIN_LIMIT = Terminal::MAX_WIN_LIMIT;
    static constexpr std::size_t PASSWORD_MIN_LENGTH = 6;
    static constexpr std::size_t PASSWORD_MAX_LENGTH = 12;

    // Shows frame page + 1 and wires that page's controls.
    ControlPanel(GameClient& holder, int page);
    ~ControlPanel() override;

    int page() const { return _page; }
    // Refreshes the guide text and its highlights from the terminal's guide state; nothing on page 0.
    void updateHelp();

    // Click handlers of the pages' controls.
    void checkPasswords();
    void addCredits();
    void collectCredits();
    void login();
    void backToLobby();
    void clearStats();
    void initSettings();
    void changeWinLimit();
    void changeAdminPassword();
    void changeManagerPassword();
    void changePercentage(int index);

    void updateAddCreditsPageBalance();
    void updateInAppPageStats();
    void updateInAppPageBalance();
    void updatePercentage();

    // The whole number a field's text begins with: blanks, an optional sign, then decimal digits or "0x" and
    // hexadecimal ones; what follows is ignored. None when no digit stands there. Values beyond
    // NUMBER_LIMIT read as NUMBER_LIMIT, which every bound of the pages refuses.
    static constexpr std::int64_t NUMBER_LIMIT = 1000000000000000;
    static std::optional<std::int64_t> readWholeNumber(const std::string& text);
    // 6 to 12 characters, each a digit or a Latin letter.
    static bool isValidPassword(const std::string& text);
    // Units shown as chips, rounded down towards minus infinity.
    static std::string chipsText(std::int64_t units);

    // The drawn pages (`ControlPanel` of the library), on frame page + 1.
    const vx::ClipPtr& clip() const { return _mc; }

private:
    vx::TextPtr text(const std::string& name) const;
    vx::DisplayPtr child(const std::string& name) const;
    void onClick(const std::string& name, std::function<void()> handler);
    // The page's one confirm button, "next_btn", and Return in each of its input fields.
    void onConfirm(std::function<void()> handler);
    void setMessage(const std::string& message);
    struct Guide;
    void showGuide(const Guide& guide);
    std::string passwordProblem(const std::string& password, bool admin) const;
    // The settings page's change of one password, the administrator's or the manager's.
    void changePassword(bool admin);

    GameClient& _holder;
    int _page;
    vx::ClipPtr _mc;
};
