old rule
