{
  "targets": [
    {
      "target_name": "movane_noop",
      "sources": [
        "noop.cc",
        "<!@(node -p \"require('fs').readdirSync('../../src').filter(f => f.endsWith('.cc') && f !== 'module.cc').sort().map(f => '../../src/' + f).join(' ')\")"
      ],
      "include_dirs": [
        "<!(node -p \"require('node-addon-api').include_dir\")",
        "../../src"
      ],
      "defines": [
        "NAPI_VERSION=8",
        "NAPI_DISABLE_CPP_EXCEPTIONS",
        "NODE_ADDON_API_DISABLE_DEPRECATED",
        "NODE_API_SWALLOW_UNTHROWABLE_EXCEPTIONS"
      ],
      "cflags_cc": ["-Wall", "-Wextra", "-std=c++17", "<!@(pkg-config --cflags hamlib)"],
      "libraries": ["<!@(pkg-config --libs hamlib)"]
    }
  ]
}
