#pragma once
// The first scene: Launch, the inactive Main object, the loader side's object carrying the
// platform bridge, the splash picture and the splash background.
namespace app {

void BuildFirstScene();

}  // namespace app
