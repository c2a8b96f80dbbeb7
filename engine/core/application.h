#pragma once
// The application base the platform drives: context attributes, launch, background,
// foreground. One per process.
namespace engine {

struct GLContextAttrs {
  int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

class Application {
 public:
  Application();
  virtual ~Application();
  static Application* getInstance();

  virtual void initGLContextAttrs() {}
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;

  static void setGLContextAttrs(GLContextAttrs attrs);
  static GLContextAttrs getGLContextAttrs();
};

}  // namespace engine
