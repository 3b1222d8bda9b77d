# no_display CMD...: runs CMD where no display of any kind can be found (no X server, no
# Wayland socket, SDL on its default drivers) and no terminal can answer a question.
no_display() { env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER "$@" </dev/null; }
