// The card games' view port where it is only the view's: the model's redraws and its settings
// dialog go straight to the game view.
#pragma once

namespace cards {

template <class Port, class Settings, class View>
class CViewPortOn final : public Port {
 public:
  explicit CViewPortOn(View& view) : m_view(view) {}
  void UpdateGameView() override { m_view.Refresh(); }
  bool RunSettingsDialog(Settings& settings) override { return m_view.RunSettingsDialog(settings); }

 private:
  View& m_view;
};

}  // namespace cards
