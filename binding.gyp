{
  "targets": [
    {
      "target_name": "movane",
      "sources": [
        "<!@(node -p \"require('fs').readdirSync('src').filter(f => f.endsWith('.cc')).sort().map(f => 'src/' + f).join(' ')\")"
      ],
      "include_dirs": [
        "<!(node -p \"require('node-addon-api').include_dir\")",
        "src"
      ],
      "defines": [
        "NAPI_VERSION=8",
        "NAPI_DISABLE_CPP_EXCEPTIONS",
        "NODE_ADDON_API_DISABLE_DEPRECATED",
        "NODE_API_SWALLOW_UNTHROWABLE_EXCEPTIONS",
        "MOVANE_HAMLIB_HEADERS=<!(pkg-config --modversion hamlib)",
        "MOVANE_HAMLIB_HEADERS_NUMBER=<!(pkg-config --modversion hamlib | awk -F. '{ print $1 * 100 + $2 }')"
      ],
      "cflags": ["-Wall", "-Wextra", "<!@(pkg-config --cflags hamlib)"],
      "cflags_cc": ["-Wall", "-Wextra", "-std=c++17", "<!@(pkg-config --cflags hamlib)"],
      "libraries": ["<!@(pkg-config --libs hamlib)"],
      "ldflags": ["-Wl,-rpath,'$$ORIGIN'"],
      "conditions": [
        ["'<!(echo $MOVANE_SANITIZE)'!=''", {
          "cflags_cc": ["-fsanitize=address,undefined", "-fno-omit-frame-pointer", "-g", "-O1"],
          "ldflags": ["-fsanitize=address,undefined"]
        }]
      ]
    }
  ]
}
