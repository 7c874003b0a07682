#pragma once
// The battle camera of one map: its centre, the valid battle range that decides which units
// count as inside the view, the clamp of a wished centre to the level's camera area and the
// queue of timed camera moves. The derived cameras carry the moves out in Update.

#include <cstdint>
#include <deque>
#include <string>

class InterfaceCharacterMgr;
class InterfaceGameMap;

// A timed camera move: reach (x, y) and, with the zoom flag, the scale by the end frame.
struct CameraMove {
    uint32_t endFrame = 0; // a level frame
    bool zoom = false;
    bool move = false;
    float x = 0.0f;
    float y = 0.0f;
    float scale = 1.0f;
};

class InterfaceCamera {
public:
    InterfaceCamera();

    // ---- Virtual operations, in slot order. The derived cameras supply the first four; the
    // defaults (nothing, null) let a test camera fill in only what it needs.
    virtual ~InterfaceCamera();
    // Carries out the newest queued move for one step (see StepBackMove).
    virtual void Update();
    // Fixes the view centre at (x, y) when `fixed`; the headless and client cameras carry it out
    // and move the valid range with it. The base changes nothing.
    virtual void SetCameraFix(bool fixed, int x, int y);
    virtual InterfaceCharacterMgr* GetFitCharMgr();
    virtual InterfaceGameMap* GetFitGameMap();
    // The view's height is window height / scene scale. The headless camera never looks at a
    // window: it answers CAMERAHEIGHT, and the scale the map loader computed for the loaded map
    // (GAMESCENELAYERSCALE, 1 when that is not positive, while no map is loaded); the client
    // camera answers its window and its current scene scale.
    virtual float GetWindowHeight();
    virtual float GetSceneScale();

    // ---- Clamp and range.
    // The centre nearest to (x, y) that keeps the view inside the level's camera centre range;
    // the range's bottom wins when the view is taller than the range.
    void GetCameraRightPos(int32_t x, int32_t y, int32_t& outX, int32_t& outY);
    // Valid range left <= x <= valid range right.
    bool IsInTheCamera(int32_t x) const;
    // The valid battle range: the valid range less OUTOFBATTLEWIDTH at both ends.
    int GetValidBattleLeft() const;
    int GetValidBattleRight() const;

    // ---- Timed moves (new moves at the back; only the back one is carried out).
    void AddMoveCamera(const CameraMove& move);
    // Queues a move onto the first unit with that hero id, offset by (dx, dy); nothing when no
    // unit has the id.
    void MoveToHero(int npcId, int frames, int dx, int dy);
    // Queues a move onto the centre of block (column, row). With zoom, the scale is raised so
    // that the zoomed view is never taller than the camera area.
    void MoveCamera(bool move, int column, int row, bool zoom, float scale, int frames);
    // Drops every queued move and sets the follow flag.
    void ResumeCamera(bool follow);
    // Drops the newest queued move.
    void PopTopCameraMove();
    const std::deque<CameraMove>& GetMoves() const { return m_moves; }

    // ---- State.
    const std::string& GetName() const { return m_name; }
    bool IsFollow() const { return m_follow; }
    void SetFollow(bool follow) { m_follow = follow; }
    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    void SetX(int32_t x) { m_x = x; }
    void SetY(int32_t y) { m_y = y; }
    void SetXY(int32_t x, int32_t y) { m_x = x; m_y = y; }
    float GetScale() const { return m_scale; }
    void SetScale(float scale) { m_scale = scale; }
    int32_t GetValidLeft() const { return m_validLeft; }
    int32_t GetValidRight() const { return m_validRight; }
    int32_t GetValidCenter() const { return m_validCenter; }
    void SetValidRange(int32_t left, int32_t right, int32_t centre)
    {
        m_validLeft = left;
        m_validRight = right;
        m_validCenter = centre;
    }

protected:
    // The contract of Update for both derived cameras: the back move is the target; remaining
    // = its end frame - level frames (0 when not positive); during a black screen nothing
    // changes; with the move flag x and y step by the float quotient (target - current) /
    // remaining truncated toward zero, or jump at 0; with `withZoom` the scale does the same
    // (client only). Moves are never removed here.
    void StepBackMove(bool withZoom);

    // ======== Per-battle state. ========
    std::string m_name;
    bool m_follow = true;
    int32_t m_x = 0;
    int32_t m_y = 0;
    float m_scale = 1.0f;
    // The part of the map that counts as inside the camera (0 after construction).
    int m_validLeft = 0;
    int m_validRight = 0;
    int m_validCenter = 0;
    std::deque<CameraMove> m_moves;
};
